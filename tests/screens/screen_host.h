#pragma once
// An in-process host that has every method of the host table, records each
// call in order and answers what a test sets (defaults: false, 0.0, null).
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/host_transport.h"

namespace tarvex::test {

struct ScreenHostCall {
    std::string name;
    std::vector<std::string> args;  // texts as given, numbers printed; "<null>" for null
};

class ScreenHost {
public:
    ScreenHost();
    ~ScreenHost();
    ScreenHost(const ScreenHost&) = delete;
    ScreenHost& operator=(const ScreenHost&) = delete;

    void setBool(const std::string& method, bool value);
    void setFloat(const std::string& method, float value);
    void setText(const std::string& method, std::optional<std::string> value);
    // Takes the method away, as a host that lacks it.
    void remove(const std::string& method);

    std::vector<ScreenHostCall> calls() const;
    // Names of the calls, in order, leaving out the ones in `ignore`.
    std::vector<std::string> names(const std::vector<std::string>& ignore = {}) const;
    std::size_t count(const std::string& method) const;
    void clear();

private:
    InProcessHost host_;
    mutable std::mutex mutex_;
    std::vector<ScreenHostCall> calls_;
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::optional<std::string>> texts_;
};

}  // namespace tarvex::test
