#pragma once
// An in-process host that offers every method of the host table, writes each
// call down (see bridge_ops.h for the format) and answers by rule unless told
// otherwise. Installed as the transport for its lifetime.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/host_transport.h"

namespace tarvex::test {

class RecordingHost : public InProcessHost {
public:
    RecordingHost();
    ~RecordingHost() override;
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // Replaces the rule's answer of one method.
    void answer(const std::string& method, HostValue value);
    // Adds an entry of the test's own (sounds, screens) to the same log, so
    // the order of everything can be checked in one list.
    void note(std::string entry);
    std::vector<std::string> takeCalls();

private:
    std::mutex mutex_;
    std::vector<std::string> calls_;
    std::map<std::string, HostValue> answers_;
    HostTransport* previous_;
};

// Installs `transport` (null: no host at all) and restores the previous one.
class ScopedTransport {
public:
    explicit ScopedTransport(HostTransport* transport);
    ~ScopedTransport();
    ScopedTransport(const ScopedTransport&) = delete;
    ScopedTransport& operator=(const ScopedTransport&) = delete;

private:
    HostTransport* previous_;
};

}  // namespace tarvex::test
