/*
 * Records calls to a fake host for tests. The constructor defines a handler for each entry of
 * kHostMethods and installs the object as the transport; a handler logs its call, then takes the
 * answer from answers_ or the rule. One mutex guards both containers, as handlers may run on
 * several threads.
 */
#include "recording_host.h"

#include "app/host_methods.h"
#include "bridge_ops.h"

namespace tarvex::test {

RecordingHost::RecordingHost() : previous_(hostTransport()) {
    for (const HostMethod& m : kHostMethods) {
        define(m.name, m.signature, [this, m](std::span<const HostArg> args) {
            std::lock_guard lock(mutex_);
            calls_.push_back(formatCall(m.name, args));
            auto it = answers_.find(m.name);
            return it != answers_.end() ? it->second : recordingAnswer(m);
        });
    }
    setHostTransport(this);
}

RecordingHost::~RecordingHost() {
    // Each owner restores what it found, so these objects must end in reverse order of creation.
    setHostTransport(previous_);
}

void RecordingHost::answer(const std::string& method, HostValue value) {
    std::lock_guard lock(mutex_);
    answers_[method] = std::move(value);
}

void RecordingHost::note(std::string entry) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(entry));
}

std::vector<std::string> RecordingHost::takeCalls() {
    std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
}

ScopedTransport::ScopedTransport(HostTransport* transport) : previous_(hostTransport()) {
    setHostTransport(transport);
}

ScopedTransport::~ScopedTransport() {
    setHostTransport(previous_);
}

}  // namespace tarvex::test
