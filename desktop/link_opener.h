#pragma once
// Opening links with the desktop's opener. Only http, https and mailto
// addresses are opened; each is handed to `xdg-open` as one argument of a
// directly executed program (no shell), so no character in it is special.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::desktop {

// True for "http://...", "https://..." and "mailto:..." (scheme in any case)
// with something after the scheme.
bool isOpenableLink(std::string_view url);

// "mailto:" + address with subject and body, percent-encoded.
std::string mailtoLink(std::string_view address, std::string_view subject, std::string_view body);

// Starts a program; answers whether it could be started.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// posix_spawnp of argv[0] found on PATH, not waited for (a thread reaps it).
bool spawnDetached(const std::vector<std::string>& argv);
// Runs argv to its end; the exit status, or -1 when it could not start.
int spawnAndWait(const std::vector<std::string>& argv);

class LinkOpener {
public:
    explicit LinkOpener(ProgramLauncher launcher = spawnDetached) : launch_(std::move(launcher)) {}
    // Opens an allowed link; false (and nothing started) otherwise, or when
    // the opener could not be started.
    bool open(std::string_view url) const;

private:
    ProgramLauncher launch_;
};

}  // namespace tarvex::desktop
