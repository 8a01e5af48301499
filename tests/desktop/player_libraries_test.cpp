// The libraries the player names for the loader to bring in before main():
// those only the window uses (SDL and the fifty it links, the mixer and its
// decoders, image and font libraries) would cost every headless start their
// loading.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

// DT_NEEDED entries of a 64-bit ELF file; empty when it is none.
std::vector<std::string> neededLibraries(const std::string& path) {
    const std::string file = test::readFile(path);
    auto at = [&](std::size_t offset, std::size_t size) -> const char* {
        return offset <= file.size() && size <= file.size() - offset ? file.data() + offset
                                                                     : nullptr;
    };
    Elf64_Ehdr header;
    const char* h = at(0, sizeof header);
    if (!h || std::memcmp(h, ELFMAG, SELFMAG) != 0 || h[EI_CLASS] != ELFCLASS64) return {};
    std::memcpy(&header, h, sizeof header);
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const char* s = at(header.e_shoff + i * header.e_shentsize, sizeof(Elf64_Shdr));
        if (!s) return {};
        std::memcpy(&sections[i], s, sizeof(Elf64_Shdr));
    }
    std::vector<std::string> needed;
    for (const Elf64_Shdr& s : sections) {
        if (s.sh_type != SHT_DYNAMIC || s.sh_link >= sections.size()) continue;
        const Elf64_Shdr& strings = sections[s.sh_link];
        for (std::size_t off = 0; off + sizeof(Elf64_Dyn) <= s.sh_size; off += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            const char* d = at(s.sh_offset + off, sizeof entry);
            if (!d) return {};
            std::memcpy(&entry, d, sizeof entry);
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size) continue;
            if (const char* name = at(strings.sh_offset + entry.d_un.d_val, 1)) {
                needed.emplace_back(name, strnlen(name, strings.sh_size - entry.d_un.d_val));
            }
        }
    }
    return needed;
}

TEST(PlayerLibraries, NoneOnlyTheWindowUsesIsLoadedAtStart) {
    const std::vector<std::string> needed = neededLibraries(TARVEX_PLAYER_BINARY);
    // The loader and the C library are always there: a parse that finds
    // nothing must not pass for a clean list.
    ASSERT_NE(std::find_if(needed.begin(), needed.end(),
                           [](const std::string& n) { return n.rfind("libc.so", 0) == 0; }),
              needed.end());
    for (const std::string& name : needed) {
        for (const char* windowOnly :
             {"libSDL2", "libSDL2_mixer", "libSDL2_image", "libSDL2_ttf"}) {
            EXPECT_EQ(name.find(windowOnly), std::string::npos) << name;
        }
    }
}

}  // namespace
}  // namespace tarvex::desktop
