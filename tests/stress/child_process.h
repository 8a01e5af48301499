#pragma once
// A game process started by a test: its standard output and its standard
// error come back through pipes, line by line, and it can be killed at any
// moment.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarvex::stress {

struct ChildOptions {
    std::vector<std::string> args;  // args[0] is the program
    // Run as this user and group (the test runs as root and needs rights that
    // root would override).
    std::optional<uid_t> uid;
    std::optional<gid_t> gid;
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildOptions& options);
    ~ChildProcess();  // kills and reaps the child if still there
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Collects output until `deadline`, or until the child closes its output.
    void readUntil(std::chrono::steady_clock::time_point deadline);
    void kill();
    // Reads the rest of the output and reaps the child. The wait status.
    int wait();
    // Complete lines so far (a line cut off by a kill is not one).
    const std::vector<std::string>& lines() const { return out_.lines; }
    const std::vector<std::string>& errorLines() const { return err_.lines; }

private:
    struct Stream {
        int fd = -1;
        std::string partial;
        std::vector<std::string> lines;
    };
    bool readSome(int timeoutMs);
    static void drain(Stream& stream);
    pid_t pid_ = -1;
    Stream out_, err_;
    std::optional<int> status_;
};

// "exit 0", "exit 3", "signal 9 (Killed)".
std::string describeStatus(int status);

}  // namespace tarvex::stress
