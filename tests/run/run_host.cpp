/*
 * Defines a handler for each entry of kHostMethods, which logs the method's name and answers by
 * the result type of its signature. The constructor installs the host as the transport, and the
 * destructor sets the transport to null rather than to an earlier one. One mutex guards both the
 * log and the bool answers.
 */
#include "tests/run/run_host.h"

#include <algorithm>

#include "app/host_methods.h"

namespace tarvex::test {

RunHost::RunHost() {
    for (const HostMethod& method : kHostMethods) {
        const std::string name = method.name;
        const HostType result = hostResult(method.signature);
        // The name is captured by value because the loop's string is gone when the call comes.
        host_.define(name, method.signature, [this, name, result](std::span<const HostArg>) {
            std::lock_guard lock(mutex_);
            calls_.push_back(name);
            switch (result) {
                case HostType::Bool:
                    // A method without a set answer gets a new entry here, which starts as false.
                    return HostValue(bools_[name]);
                case HostType::Float:
                    return HostValue(0.f);
                case HostType::Text:
                    return HostValue(std::optional<std::string>());
                default:
                    return HostValue();
            }
        });
    }
    setHostTransport(&host_);
}

RunHost::~RunHost() {
    setHostTransport(nullptr);
}

void RunHost::setBool(const std::string& method, bool value) {
    std::lock_guard lock(mutex_);
    bools_[method] = value;
}

std::vector<std::string> RunHost::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::size_t RunHost::count(const std::string& method) const {
    std::lock_guard lock(mutex_);
    return std::size_t(std::count(calls_.begin(), calls_.end(), method));
}

void RunHost::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace tarvex::test
