#pragma once
// An in-process host with every method of the host table: it records each
// call in order, answers what a test sets (defaults: false, 0.0, null; the
// installed test per app), and can run a hook on each call so that a test can
// see the saved state at the moment the host was told something.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/host_transport.h"

namespace tarvex::test {

struct MenuHostCall {
    std::string name;
    std::vector<std::string> args;  // texts as given, numbers printed; "<null>" for null
};

class MenuHost {
public:
    MenuHost();
    ~MenuHost();
    MenuHost(const MenuHost&) = delete;
    MenuHost& operator=(const MenuHost&) = delete;

    void setBool(const std::string& method, bool value) { bools_[method] = value; }
    void setFloat(const std::string& method, float value) { floats_[method] = value; }
    void setText(const std::string& method, std::optional<std::string> value) {
        texts_[method] = std::move(value);
    }
    void setInstalled(const std::string& appId, bool installed) { installed_[appId] = installed; }
    void onCall(std::function<void(const MenuHostCall&)> hook) { hook_ = std::move(hook); }

    const std::vector<MenuHostCall>& calls() const { return calls_; }
    std::vector<MenuHostCall> callsOf(const std::string& method) const;
    std::size_t count(const std::string& method) const { return callsOf(method).size(); }
    void clear() { calls_.clear(); }

private:
    InProcessHost host_;
    std::vector<MenuHostCall> calls_;
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::optional<std::string>> texts_;
    std::map<std::string, bool> installed_;
    std::function<void(const MenuHostCall&)> hook_;
};

}  // namespace tarvex::test
