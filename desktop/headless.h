#pragma once
// `tarvex --headless`: a scripted session with no window and no audio
// device, writing dumps on request and at the end.
#include <cstdint>
#include <functional>
#include <string>

#include "desktop/options.h"
#include "desktop/script.h"
#include "desktop/session.h"

namespace tarvex::desktop {

struct HeadlessJob {
    SessionConfig config;
    Script script;
    int frames = 1;
    // Called after every frame that a `dump` asked for, and once after the
    // last frame (final = true).
    std::function<bool(Session&, std::uint64_t frame, bool final, std::string* error)> onDump;
    // Called after every frame that ran; last for the session's last frame.
    std::function<void(std::uint64_t frame, bool last)> afterFrame;
    std::string recordFile;
};

struct HeadlessOutcome {
    bool ok = false;
    std::string error;
    std::uint64_t framesRun = 0;
    bool exitedByHost = false;
};

// Runs the job's frames (fewer when the game asks the host to exit).
HeadlessOutcome runHeadlessJob(const HeadlessJob& job, const AppFactory& makeApp);

// The number of frames a script implies when --frames is not given, and
// the check that no event lies beyond the session. Empty when all is well.
int defaultFrameCount(const Script& script);
std::string checkScriptFits(const Script& script, int frames);
// The check that the script's `clock` lines keep a clock that starts at
// startClock within 0..kMaxClockSeconds. Empty when they do.
std::string checkScriptClock(const Script& script, std::int64_t startClock);

// The command: options already parsed. Returns the process exit status.
int runHeadlessCommand(const Options& options, const AppFactory& makeApp,
                       const std::string& defaultAssetDir);

}  // namespace tarvex::desktop
