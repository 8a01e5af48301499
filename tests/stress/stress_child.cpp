// The game process the stress tests start, kill and watch.
//
//   stress_child save-loop STORE SEED
//       game writes on STORE forever (see save_loop.h)
//   stress_child group-session STORE NAME KILL
//       the short session NAME on STORE, killed by itself right after its
//       KILLth commit; 0: never (see group_scenarios.h)
//   stress_child play ASSETS STORE HOST SEED FRAMES
//       launches the game over the asset folder ASSETS and the store file
//       STORE ("-": in memory) with a host of kind HOST (stress_hosts.h),
//       tours every screen for FRAMES frames each, then prints what it saw:
//         screen NAME      each layer that ran
//         missed STOP      each stop of the tour never reached
//         log LINE         each line the engine kept in its recent log
//       while every line the engine logs also goes to standard error.
//         store memory-only|on-disk, recovered 0|1
//         value KEY=VALUE  each saved value at the end (save_report.h)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/store.h"
#include "tests/stress/game_tour.h"
#include "tests/stress/group_scenarios.h"
#include "tests/stress/save_loop.h"
#include "tests/stress/save_report.h"
#include "tests/stress/stress_hosts.h"

namespace {

void say(const std::string& line) {
    const std::string out = line + "\n";
    if (::write(STDOUT_FILENO, out.data(), out.size()) != ssize_t(out.size())) std::_Exit(3);
}

tarvex::stress::HostKind hostKind(const std::string& name) {
    using tarvex::stress::HostKind;
    for (HostKind kind :
         {HostKind::Missing, HostKind::Empty, HostKind::NullTexts, HostKind::AllYes})
        if (name == tarvex::stress::hostKindName(kind)) return kind;
    std::fprintf(stderr, "stress_child: unknown host kind %s\n", name.c_str());
    std::exit(2);
}

int play(const std::string& assets, const std::string& store, const std::string& host,
         std::uint64_t seed, int frames) {
    auto transport = tarvex::stress::makeHost(hostKind(host));
    tarvex::setHostTransport(transport.get());
    eng::EngineConfig config;
    config.assetRoot = assets;
    config.storePath = store == "-" ? "" : store;
    config.clock = 1'700'000'000;
    config.seed = seed;
    int status = 0;
    {
        eng::Engine engine(config);
        tarvex::stress::TourOptions options;
        options.seed = seed;
        options.framesPerScreen = frames;
        const tarvex::stress::TourResult tour = tarvex::stress::tourTheGame(options);
        if (!tour.launched) status = 4;
        for (const std::string& name : tour.seen) say("screen " + name);
        for (const std::string& stop : tour.missed()) say("missed " + stop);
        eng::Store& saved = engine.store();
        say(std::string("store ") + (saved.isMemoryOnly() ? "memory-only" : "on-disk") +
            " recovered " + (saved.recoveredFromCorruption() ? "1" : "0"));
        for (const auto& [key, value] : saved.entries())
            say("value " + key + "=" + tarvex::stress::encodeValue(value));
        for (std::string line : eng::recentLogLines()) {
            // One report line per log line, whatever the reason text holds.
            for (char& c : line)
                if (c == '\n') c = ' ';
            say("log " + line);
        }
    }
    tarvex::setHostTransport(nullptr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "save-loop" && argc == 4) {
        tarvex::stress::runSaveLoop(argv[2], std::strtoull(argv[3], nullptr, 10));
    }
    if (mode == "group-session" && argc == 5) {
        tarvex::stress::runGroupScenario(argv[2], argv[3], std::strtoull(argv[4], nullptr, 10));
    }
    if (mode == "play" && argc == 7) {
        return play(argv[2], argv[3], argv[4], std::strtoull(argv[5], nullptr, 10),
                    std::atoi(argv[6]));
    }
    std::fprintf(stderr,
                 "usage: %s save-loop STORE SEED\n"
                 "       %s group-session STORE NAME KILL\n"
                 "       %s play ASSETS STORE HOST SEED FRAMES\n",
                 argv[0], argv[0], argv[0]);
    return 2;
}
