/*
 * Checks links, builds mail links and starts other programs without a shell. LinkOpener::open lets
 * a link through isOpenableLink before it reaches the launcher, by default spawnDetached. Both
 * public spawn functions go through spawn, which resolves the program with findProgram and returns
 * a child pid that its caller must reap: spawnDetached does so on a background thread,
 * spawnAndWait before it returns.
 */
#include "desktop/link_opener.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace tarvex::desktop {
namespace {

// Only s is lowered, so prefix must already be lower case. The cast is needed because std::tolower
// is undefined for negative char values.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

std::string percentEncode(std::string_view s, std::string_view keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' ||
            keep.find(char(c)) != std::string_view::npos) {
            out += char(c);
        } else {
            // The high and low four bits become one digit each: '&' is 0x26 and gives "%26".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The program is looked up here rather than by posix_spawnp: where the spawn
// runs as a plain fork (qemu-user does), a failed exec in the child shows up
// only as its exit status 127 instead of as the spawn's error.
bool isProgram(const std::string& file) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0;
}

std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return isProgram(name) ? name : "";
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        // An empty PATH entry means the current directory: "/usr/bin::/bin" tries /usr/bin, then
        // ".", then /bin.
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + name;
        if (isProgram(candidate)) return candidate;
        if (colon == std::string_view::npos) return "";
        dirs.remove_prefix(colon + 1);
    }
}

pid_t spawn(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return -1;
    const std::string program = findProgram(argv[0]);
    if (program.empty()) return -1;
    std::vector<char*> args;
    // The pointers borrow argv's strings, which outlive the call; the list must end in a null
    // pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) return -1;
    return pid;
}

}  // namespace

bool isOpenableLink(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
        // "mailto:" alone is refused, since 7 > 7 is false.
        if (startsWithNoCase(url, scheme)) return url.size() > scheme.size();
    }
    return false;
}

std::string mailtoLink(std::string_view address, std::string_view subject, std::string_view body) {
    // '&' and '=' are encoded in subject and body, so neither text can start another field.
    return "mailto:" + percentEncode(address, "@+") + "?subject=" + percentEncode(subject, "") +
           "&body=" + percentEncode(body, "");
}

bool spawnDetached(const std::vector<std::string>& argv) {
    const pid_t pid = spawn(argv);
    if (pid < 0) return false;
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

int spawnAndWait(const std::vector<std::string>& argv) {
    const pid_t pid = spawn(argv);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool LinkOpener::open(std::string_view url) const {
    if (!isOpenableLink(url)) return false;
    return launch_({"xdg-open", std::string(url)});
}

}  // namespace tarvex::desktop
