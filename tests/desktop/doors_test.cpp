// The player's own doors: the files it reads before a session, the folder it
// dumps into and the clock it is given. Bad ones end with a message and an
// exit status before the session starts (no store is opened), never with a
// hang, an abort or memory exhausted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "desktop/headless.h"
#include "desktop/input_file.h"
#include "probe_app.h"
#include "temp_dir.h"

extern char** environ;

namespace tarvex::desktop {
namespace {

struct Outcome {
    int status;
    std::string err;
};

Outcome runHeadless(const std::vector<std::string>& args) {
    auto o = parseOptions(args);
    if (!o) return {2, o.error()};
    testing::internal::CaptureStderr();
    const int status = runHeadlessCommand(o.value(), test::makeProbeApp, "");
    return {status, testing::internal::GetCapturedStderr()};
}

std::string sparseFile(const test::TempDir& dir, const std::string& name, std::size_t bytes) {
    const std::string path = dir.file(name);
    std::filesystem::resize_file(dir.write(name, ""), bytes);
    return path;
}

TEST(Doors, InputFilesThatAreNoFilesOrTooLargeAreRefusedBeforeTheSession) {
    test::TempDir dir;
    const std::string big = sparseFile(dir, "big", kMaxInputFileBytes + 1);
    const std::string folder = dir.file("folder");
    std::filesystem::create_directories(folder);
    struct Case {
        const char* flag;
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {"--host", "/dev/zero", "cannot read host config /dev/zero: it is a device"},
        {"--store-seed", "/dev/zero", "cannot read store seed /dev/zero: it is a device"},
        {"--script", "/dev/zero", "cannot read script /dev/zero: it is a device"},
        {"--host", folder, "cannot read host config " + folder + ": it is a folder"},
        {"--store-seed", folder, "cannot read store seed " + folder + ": it is a folder"},
        {"--script", folder, "cannot read script " + folder + ": it is a folder"},
        {"--host", big, "cannot read host config " + big + ": it is larger than 16 MiB"},
        {"--store-seed", big, "cannot read store seed " + big + ": it is larger than 16 MiB"},
        {"--script", big, "cannot read script " + big + ": it is larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        const std::string data = dir.file(std::string("data") + c.flag);
        const Outcome r = runHeadless({"--headless", "--data-dir", data, c.flag, c.path});
        EXPECT_EQ(r.status, 2) << c.flag << " " << c.path << ": " << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(data + "/store.sqlite")) << "the session started";
    }
}

TEST(Doors, ClocksOutsideTheirRangeAreRefusedBeforeTheSession) {
    test::TempDir dir;
    struct Case {
        const char* clock;
        const char* script;
        int status;
        const char* error;  // part of the message
    };
    const Case cases[] = {
        {"1099511627776", "", 0, ""},
        {"1099511627777", "", 2, "--clock needs seconds since the epoch, 0..1099511627776"},
        {"9223372036854775807", "", 2, "--clock needs seconds since the epoch"},
        {"50", "at 3 clock -50\n", 0, ""},
        {"50", "at 3 clock -51\n", 2, "line 1: the clock would be at -1 s"},
        // Each jump is in range, their sum is not.
        {"0", "at 1 clock +1099511627776\nat 2 clock +1\n", 2,
         "line 2: the clock would be at 1099511627777 s after this jump at frame 2"},
        // Seconds gained by frames count: at frame 120 the clock is 2 s on.
        {"1099511627770", "at 120 clock +4\n", 0, ""},
        {"1099511627770", "at 120 clock +5\n", 2, "line 1: the clock would be at"},
        // A jump that would overflow 64 bits.
        {"1000", "at 1 clock +9223372036854775000\n", 2, "line 1: clock: a jump of"},
    };
    for (const Case& c : cases) {
        const std::string script = dir.write("s.script", c.script);
        const Outcome r = runHeadless({"--headless", "--frames", "130", "--clock", c.clock,
                                       "--data-dir", dir.file("data"), "--script", script});
        EXPECT_EQ(r.status, c.status) << c.clock << " " << c.script << ": " << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

// The player itself, run to its end: its exit status, or -1 when a signal
// ended it, with what it printed.
Outcome runPlayer(const std::vector<std::string>& args, const std::string& output) {
    std::vector<std::string> words = {TARVEX_PLAYER_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The off-screen driver, with which the headless player opens its
    // render device on a thread of its own.
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen"};
    for (char** e = environ; *e; ++e) {
        if (!std::string_view(*e).starts_with("SDL_VIDEODRIVER=")) env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return {-2, "cannot start " + words[0]};
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::readFile(output)};
}

TEST(Doors, ADumpFolderThatCannotBeMadeEndsWithItsMessageNotAnAbort) {
    test::TempDir dir;
    const std::string file = dir.write("a-file", "");
    const Outcome r = runPlayer({"--headless", "--frames", "2", "--data-dir", dir.file("data"),
                                 "--dump-dir", file + "/dumps"},
                                dir.file("output"));
    EXPECT_EQ(r.status, 1) << "-1: ended by a signal\n" << r.err;
    EXPECT_NE(r.err.find("tarvex: cannot make " + file + "/dumps"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tarvex::desktop
