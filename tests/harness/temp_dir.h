/*
 * Gives a test real files on disk for the length of a scope: the constructor makes an empty
 * folder, the writers fill it and return full paths, and the destructor deletes it, which is why
 * an instance cannot be copied.
 */
#pragma once
// A fresh folder under the system's temporary directory, removed with its
// contents when the test ends.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tvx::test {

class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        // The process id keeps test programs running side by side apart, the counter the instances
        // within one program.
        path_ = std::filesystem::temp_directory_path() /
                ("tarvex-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids come round again, so a folder left by a run that died is cleared first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may have taken rights off the folder, and without them its contents could not be
        // deleted. Errors are swallowed because a destructor must not throw.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    // Writes `bytes` to `name` (folders created as needed); returns the path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::filesystem::path p = path_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        return write(name, std::string(bytes.begin(), bytes.end()));
    }
    void remove(const std::string& name) const { std::filesystem::remove(path_ / name); }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tvx::test
