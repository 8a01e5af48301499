/*
 * Answers the game's host calls from maps that a test fills, with one handler for each entry of
 * the host table. A call goes through its handler in a fixed order: it is logged, shown to the
 * hook, then answered from the map for the method's result type. The transport is installed last,
 * once the methods are defined, and the destructor leaves none set.
 */
#include "tests/menu/menu_host.h"

#include <variant>

#include "app/host_methods.h"

namespace tarvex::test {
namespace {

std::string describe(const HostArg& arg) {
    if (const auto* text = std::get_if<const char*>(&arg)) return *text ? *text : "<null>";
    if (const auto* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    if (const auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
    return std::to_string(std::get<float>(arg));
}

}  // namespace

MenuHost::MenuHost() {
    for (const HostMethod& method : kHostMethods) {
        const std::string name = method.name;
        const HostType result = hostResult(method.signature);
        // The name and result type are copied because the handler runs long after the loop has
        // moved on.
        host_.define(name, method.signature, [this, name, result](std::span<const HostArg> args) {
            MenuHostCall call{name, {}};
            for (const auto& arg : args) call.args.push_back(describe(arg));
            calls_.push_back(call);
            // The hook gets the local copy, so it may clear the log, and an answer it sets already
            // applies to this call.
            if (hook_) hook_(call);
            if (name == "isAlreadyInstalled") {
                auto it = installed_.find(call.args.at(0));
                return HostValue(it != installed_.end() && it->second);
            }
            switch (result) {
                case HostType::Bool:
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
    setHostTransport(&host_);
}

MenuHost::~MenuHost() {
    setHostTransport(nullptr);
}

std::vector<MenuHostCall> MenuHost::callsOf(const std::string& method) const {
    std::vector<MenuHostCall> out;
    for (const MenuHostCall& call : calls_) {
        if (call.name == method) out.push_back(call);
    }
    return out;
}

}  // namespace tarvex::test
