/*
 * Starts a program with its output and error on two pipes, gathers complete lines from both, and
 * reaps it. readUntil() and wait() go through readSome(), which polls both pipes together, so a
 * child that fills one while the other is idle does not block, and hands a ready one to drain().
 * An fd of -1 marks a closed stream; a set status_ marks a reaped child.
 */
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
    int out[2], err[2];
    // The flag closes these descriptors at execv(); the copies made by dup2() do not carry it and
    // stay open.
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    // Everything the child needs is made before fork(): afterwards only
    // async-signal-safe calls are allowed.
    std::vector<char*> argv;
    for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        // Groups change before the user, because giving up root also gives up the right to change
        // them.
        if (options.gid && (::setgroups(0, nullptr) != 0 || ::setgid(*options.gid) != 0))
            ::_exit(126);
        if (options.uid && ::setuid(*options.uid) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends were closed just above, or reading here would never meet end of
    // file.
    out_.fd = out[0];
    err_.fd = err[0];
    if (pid_ < 0) {
        ::close(out_.fd);
        ::close(err_.fd);
        out_.fd = err_.fd = -1;
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_) {
        kill();
        wait();
    }
    for (Stream* s : {&out_, &err_})
        if (s->fd >= 0) ::close(s->fd);
}

// One read per call. With "ab" left over, reading "c\nde" completes the line "abc" and keeps "de".
void ChildProcess::drain(Stream& stream) {
    char buffer[4096];
    const ssize_t n = ::read(stream.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) {
        ::close(stream.fd);
        stream.fd = -1;
        return;
    }
    stream.partial.append(buffer, std::size_t(n));
    std::size_t start = 0;
    for (std::size_t nl; (nl = stream.partial.find('\n', start)) != std::string::npos;
         start = nl + 1)
        stream.lines.push_back(stream.partial.substr(start, nl - start));
    stream.partial.erase(0, start);
}

// False once standard output has closed.
bool ChildProcess::readSome(int timeoutMs) {
    if (out_.fd < 0) return false;
    pollfd p[2] = {{out_.fd, POLLIN, 0}, {err_.fd, POLLIN, 0}};
    const int ready = ::poll(p, err_.fd >= 0 ? 2 : 1, timeoutMs);
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return ready == 0;
    // A hang-up is drained too: once the data is used up, read() returns 0 and the stream is
    // closed.
    if (err_.fd >= 0 && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) drain(err_);
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) drain(out_);
    return out_.fd >= 0;
}

void ChildProcess::readUntil(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    while (out_.fd >= 0) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        // Less than a millisecond left rounds to 0; output already waiting is still taken once.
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
    // Reading comes before waitpid(), since a child blocked on a full pipe would never exit.
    while (readSome(-1)) {
    }
    while (err_.fd >= 0) drain(err_);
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
