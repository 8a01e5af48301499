/*
 * Defines a handler for each method of the host table, which logs the call as text and answers
 * with the value a test has set. The host is installed for the whole life of the object, so calls
 * made by the screens end up here. One mutex guards the log and the answers, since calls may come
 * from several threads.
 */
#include "tests/screens/screen_host.h"

#include <algorithm>
#include <variant>

#include "app/host_methods.h"

namespace tarvex::test {
namespace {

std::string describe(const HostArg& arg) {
    if (const auto* text = std::get_if<const char*>(&arg)) return *text ? *text : "<null>";
    if (const auto* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    if (const auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
    // Six decimals are printed, so 1.5f becomes "1.500000".
    return std::to_string(std::get<float>(arg));
}

}  // namespace

ScreenHost::ScreenHost() {
    for (const HostMethod& method : kHostMethods) {
        const std::string name = method.name;
        const HostType result = hostResult(method.signature);
        // The handler keeps a pointer to this object, so it must not be copied or moved. The name
        // and type are captured by value because they end with the loop pass.
        host_.define(name, method.signature, [this, name, result](std::span<const HostArg> args) {
            ScreenHostCall call{name, {}};
            for (const auto& arg : args) call.args.push_back(describe(arg));
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
            switch (result) {
                case HostType::Bool:
                    // An answer not yet set is created here as false, zero or null, which gives
                    // the defaults.
                    return HostValue(bools_[name]);
                case HostType::Float:
                    return HostValue(floats_[name]);
                case HostType::Text:
                    return HostValue(texts_[name]);
                default:
                    return HostValue();
            }
        });
    }
    // Installed last, when all methods are defined.
    setHostTransport(&host_);
}

ScreenHost::~ScreenHost() {
    // Detached before the members the handlers use are destroyed.
    setHostTransport(nullptr);
}

void ScreenHost::setBool(const std::string& method, bool value) {
    std::lock_guard lock(mutex_);
    bools_[method] = value;
}

void ScreenHost::setFloat(const std::string& method, float value) {
    std::lock_guard lock(mutex_);
    floats_[method] = value;
}

void ScreenHost::setText(const std::string& method, std::optional<std::string> value) {
    std::lock_guard lock(mutex_);
    texts_[method] = std::move(value);
}

void ScreenHost::remove(const std::string& method) {
    for (const HostMethod& m : kHostMethods) {
        if (method == m.name) host_.remove(m.name, m.signature);
    }
}

std::vector<ScreenHostCall> ScreenHost::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> ScreenHost::names(const std::vector<std::string>& ignore) const {
    std::vector<std::string> out;
    // calls() takes the lock and returns a copy, so this loop holds no lock.
    for (const auto& call : calls()) {
        if (std::find(ignore.begin(), ignore.end(), call.name) == ignore.end()) {
            out.push_back(call.name);
        }
    }
    return out;
}

std::size_t ScreenHost::count(const std::string& method) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [&](const ScreenHostCall& c) { return c.name == method; }));
}

void ScreenHost::clear() {
    std::lock_guard lock(mutex_);
    // The answers set by a test stay in force.
    calls_.clear();
}

}  // namespace tarvex::test
