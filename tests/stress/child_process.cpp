#include "tests/stress/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarvex::stress {

ChildProcess::ChildProcess(const ChildOptions& options) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    // Everything the child needs is made before fork(): afterwards only
    // async-signal-safe calls are allowed.
    std::vector<char*> argv;
    for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        if (options.gid && (::setgroups(0, nullptr) != 0 || ::setgid(*options.gid) != 0))
            ::_exit(126);
        if (options.uid && ::setuid(*options.uid) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
    if (pid_ < 0) {
        ::close(out_);
        out_ = -1;
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_) {
        kill();
        wait();
    }
    if (out_ >= 0) ::close(out_);
}

bool ChildProcess::readSome(int timeoutMs) {
    if (out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return ready == 0;
    char buffer[4096];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
        ::close(out_);
        out_ = -1;
        return false;
    }
    partial_.append(buffer, std::size_t(n));
    std::size_t start = 0;
    for (std::size_t nl; (nl = partial_.find('\n', start)) != std::string::npos; start = nl + 1)
        lines_.push_back(partial_.substr(start, nl - start));
    partial_.erase(0, start);
    return true;
}

void ChildProcess::readUntil(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    while (out_ >= 0) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) {
            readSome(0);
            return;
        }
        if (!readSome(int(left))) return;
    }
}

void ChildProcess::kill() {
    if (pid_ > 0 && !status_) ::kill(pid_, SIGKILL);
}

int ChildProcess::wait() {
    if (status_) return *status_;
    while (out_ >= 0 && readSome(-1)) {
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = status;
    return status;
}

std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) +
               ")";
    return "status " + std::to_string(status);
}

}  // namespace tarvex::stress
