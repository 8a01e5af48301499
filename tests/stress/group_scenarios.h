#pragma once
// Short sessions of the game that pass through the save groups: a boot, shop
// purchases, a run's result with its video, the other-games bonus and remote
// values. The group kill test runs each in a child process and stops it
// right after each commit in turn. A step changes each group at most once, so
// that every group stands whole between two steps. A session reports
// (save_report.h):
//   "boundary STEP KEY=VALUE ..."  everything saved once STEP has returned
//                                  ("start": before the first step)
//   "commit N KEY=VALUE ..."       everything saved after the session's Nth commit
//   "end"                          every step has returned
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/store.h"

namespace tvx::test {
class Harness;
}

namespace tarvex::stress {

using Entries = std::map<std::string, eng::Store::Value>;

struct GroupScenario {
    struct Step {
        const char* name;
        std::function<void(tvx::test::Harness&)> run;
    };
    const char* name;
    Entries seed;  // what the store holds before the session
    std::vector<Step> steps;
};

const std::vector<GroupScenario>& groupScenarios();

// Runs the named session on the store file, which holds its seed; with
// `killAfterCommit` above 0 the process kills itself with SIGKILL right after
// that commit of the session has reached the file.
[[noreturn]] void runGroupScenario(const std::string& storePath, const std::string& name,
                                   std::uint64_t killAfterCommit);

}  // namespace tarvex::stress
