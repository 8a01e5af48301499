#include "desktop/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarvex::desktop {
namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;
constexpr std::size_t kReadChunkBytes = 64 * 1024;

std::string sizeText(std::size_t bytes) {
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                             : std::to_string(bytes) + " bytes";
}

// Why a file of this kind and size is refused; empty when it is not.
std::string refusal(const struct stat& st, std::size_t limit) {
    if (S_ISDIR(st.st_mode)) return "it is a folder, not a file";
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        return "it is a device or a socket, not a file";
    }
    if (S_ISREG(st.st_mode) && std::uintmax_t(st.st_size) > limit) {
        return "it is larger than " + sizeText(limit);
    }
    return {};
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

Parsed<std::string> readInputFile(const std::string& path, const std::string& what,
                                  std::size_t limit) {
    const std::string prefix = "cannot read " + what + " " + path + ": ";
    auto fail = [&](const std::string& why) { return Parsed<std::string>::fail(prefix + why); };
    // Looked at before it is opened: opening some devices already does something.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (std::string why = refusal(st, limit); !why.empty()) return fail(why);
    // Non-blocking, so that a pipe without a writer cannot hold the open.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return fail(std::strerror(errno));
    // Again on what was opened: the name may have changed hands in between.
    if (::fstat(fd.get(), &st) != 0) return fail(std::strerror(errno));
    if (std::string why = refusal(st, limit); !why.empty()) return fail(why);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return fail(std::strerror(errno));
    }

    std::string text;
    char chunk[kReadChunkBytes];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        if (text.size() + std::size_t(n) > limit)
            return fail("it is larger than " + sizeText(limit));
        text.append(chunk, std::size_t(n));
    }
    return Parsed<std::string>::ok(std::move(text));
}

}  // namespace tarvex::desktop
