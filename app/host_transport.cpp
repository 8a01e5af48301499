/*
 * Holds the process-wide pointer to the current transport and implements the transport that is
 * backed by a table of C++ handlers. Its four call functions share invoke(), which finds a handler
 * by name and signature and runs it; the three that return a value pass the result through
 * answerAs() to take out the expected kind. A mutex guards the table, while the pointer is atomic
 * and needs no lock.
 */
#include "app/host_transport.h"

#include <atomic>
#include <cassert>

namespace tarvex {
namespace {

// Atomic because host threads may run bridge code while the front end swaps
// transports (a second library start).
std::atomic<HostTransport*> gTransport{nullptr};

// Keeps a missing method apart from a wrong answer: an empty value stays empty, while a value of
// another kind is asserted against.
template <class T>
std::optional<T> answerAs(std::optional<HostValue> value) {
    if (!value) return std::nullopt;
    if (T* v = std::get_if<T>(&*value)) return std::move(*v);
    assert(false && "an InProcessHost handler answered with a kind its signature does not return");
    // With asserts compiled out the method still counts as found, answering false, 0 or, for text,
    // the null string.
    return T{};
}

}  // namespace

void setHostTransport(HostTransport* transport) {
    gTransport.store(transport);
}

HostTransport* hostTransport() {
    return gTransport.load();
}

// Defining the same name and signature again replaces the earlier handler.
void InProcessHost::define(const std::string& name, const std::string& signature, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[{name, signature}] = std::move(handler);
}

void InProcessHost::remove(const std::string& name, const std::string& signature) {
    std::lock_guard lock(mutex_);
    handlers_.erase({name, signature});
}

bool InProcessHost::has(const std::string& name, const std::string& signature) const {
    std::lock_guard lock(mutex_);
    return handlers_.contains({name, signature});
}

std::optional<HostValue> InProcessHost::invoke(const char* name, const char* signature,
                                               std::span<const HostArg> args) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto it = handlers_.find({name, signature});
        if (it == handlers_.end()) return std::nullopt;
        // Copied, so that a remove() or a new define() during the run cannot destroy the handler
        // being run.
        handler = it->second;
    }
    // Run outside the lock: a handler may define methods or call back into
    // the game, which may call the host again.
    return handler(args);
}

// True means a handler was found and run; the value it returned is ignored.
bool InProcessHost::callVoid(const char* name, const char* signature,
                             std::span<const HostArg> args) {
    return invoke(name, signature, args).has_value();
}

std::optional<bool> InProcessHost::callBool(const char* name, const char* signature,
                                            std::span<const HostArg> args) {
    return answerAs<bool>(invoke(name, signature, args));
}

std::optional<float> InProcessHost::callFloat(const char* name, const char* signature,
                                              std::span<const HostArg> args) {
    return answerAs<float>(invoke(name, signature, args));
}

std::optional<std::optional<std::string>> InProcessHost::callString(const char* name,
                                                                    const char* signature,
                                                                    std::span<const HostArg> args) {
    return answerAs<std::optional<std::string>>(invoke(name, signature, args));
}

}  // namespace tarvex
