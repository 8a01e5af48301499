#pragma once
// An in-process host with every method of the host table: it records the
// names of the calls in order and answers false, 0.0 or null unless told.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/host_transport.h"

namespace tarvex::test {

class RunHost {
public:
    RunHost();
    ~RunHost();
    RunHost(const RunHost&) = delete;
    RunHost& operator=(const RunHost&) = delete;

    void setBool(const std::string& method, bool value);
    std::vector<std::string> calls() const;
    std::size_t count(const std::string& method) const;
    void clear();

private:
    InProcessHost host_;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::map<std::string, bool> bools_;
};

}  // namespace tarvex::test
