#include "desktop/headless.h"

#include <cstdio>

#include "desktop/dump_writer.h"
#include "desktop/heap_warmup.h"
#include "desktop/memory_log.h"
#include "desktop/record.h"
#include "desktop/screenshooter.h"
#include "desktop/session_setup.h"
#include "engine/resources.h"

namespace tarvex::desktop {

// Frames count from 0, so a last event at frame 59 gives 60 frames. The floor of 1 keeps the
// session from being empty, whatever lastFrame() gives.
int defaultFrameCount(const Script& script) {
    return std::max(1, script.lastFrame() + 1);
}

std::string checkScriptFits(const Script& script, int frames) {
    for (const ScriptEvent& e : script.events) {
        // The session's frames are 0 to frames - 1: with 60 frames an event at 59 fits and one at
        // 60 is reported. The first misfit ends the check.
        if (e.frame >= frames) {
            return "line " + std::to_string(e.line) + ": frame " + std::to_string(e.frame) +
                   " is beyond the session's " + std::to_string(frames) + " frames (--frames)";
        }
    }
    return {};
}

std::string checkScriptClock(const Script& script, std::int64_t startClock) {
    std::int64_t jumps = 0;
    for (const ScriptEvent& e : script.events) {
        if (e.kind != ScriptEvent::Kind::Clock) continue;
        // Each jump is within the range and so is the clock before it: no overflow.
        jumps += e.seconds;
        // The clock at this event is the start, plus the seconds played so far, plus the jumps up
        // to and including this one. At 60 frames a clock second, a start of 100, an event at
        // frame 120 and a first jump of 10 give 100 + 2 + 10 = 112.
        const std::int64_t at = startClock + e.frame / kFramesPerClockSecond + jumps;
        if (at < 0 || at > kMaxClockSeconds) {
            return "line " + std::to_string(e.line) + ": the clock would be at " +
                   std::to_string(at) + " s after this jump at frame " + std::to_string(e.frame) +
                   ", outside 0.." + std::to_string(kMaxClockSeconds);
        }
    }
    return {};
}

HeadlessOutcome runHeadlessJob(const HeadlessJob& job, const AppFactory& makeApp) {
    HeadlessOutcome out;
    Session session(job.config, makeApp);
    if (!session.launch()) {
        out.error = "the game's launch hook returned false";
        return out;
    }
    for (const ScriptEvent& e : job.script.events) session.schedule(e);
    while (session.frame() < std::uint64_t(job.frames)) {
        // Read before runFrame() moves the counter on, so that both callbacks get the number of
        // the frame that has just run.
        const std::uint64_t frame = session.frame();
        const bool dump = session.runFrame();
        // Runs before the dump, so a dump that fails does not take this frame from the log. Its
        // last flag repeats the two ways out of the loop: with 60 frames it is true at frame 59,
        // or sooner on an exit request.
        if (job.afterFrame) {
            job.afterFrame(frame,
                           session.exitRequested() || frame + 1 >= std::uint64_t(job.frames));
        }
        if (dump && job.onDump) {
            if (!job.onDump(session, frame, false, &out.error)) return out;
        }
        if (session.exitRequested()) {
            out.exitedByHost = true;
            break;
        }
    }
    out.framesRun = session.frame();
    // With no frame run there is nothing to dump, and framesRun - 1 would wrap round to a huge
    // unsigned number.
    if (job.onDump && out.framesRun > 0) {
        const std::uint64_t last = out.framesRun - 1;
        if (!job.onDump(session, last, true, &out.error)) return out;
    }
    if (!job.recordFile.empty() &&
        !writeRecord(job.recordFile, session, out.framesRun, &out.error)) {
        return out;
    }
    out.ok = true;
    return out;
}

int runHeadlessCommand(const Options& o, const AppFactory& makeApp,
                       const std::string& defaultAssetDir) {
    auto config = sessionConfigFrom(o, false, defaultAssetDir);
    if (!config) {
        std::fprintf(stderr, "tarvex: %s\n", config.error().c_str());
        return 2;
    }
    HeadlessJob job;
    job.config = std::move(config).value();
    if (!o.scriptFile.empty()) {
        auto script = loadScript(o.scriptFile);
        if (!script) {
            std::fprintf(stderr, "tarvex: %s\n", script.error().c_str());
            return 2;
        }
        job.script = std::move(script).value();
    }
    job.frames = o.frames.value_or(defaultFrameCount(job.script));
    for (const std::string& e : {checkScriptFits(job.script, job.frames),
                                 checkScriptClock(job.script, job.config.clock)}) {
        if (e.empty()) continue;
        std::fprintf(stderr, "tarvex: %s: %s\n", o.scriptFile.c_str(), e.c_str());
        return 2;
    }
    job.recordFile = o.recordFile;

    MemoryLog memoryLog;
    if (!o.memoryLogFile.empty()) {
        std::string why;
        if (!memoryLog.open(o.memoryLogFile, &why)) {
            std::fprintf(stderr, "tarvex: %s\n", why.c_str());
            return 1;
        }
        job.afterFrame = [&](std::uint64_t frame, bool last) { memoryLog.afterFrame(frame, last); };
    }

    // Before the shooter, so that it outlives every picture taken with it.
    const Screenshooter::DeviceScope device;
    std::unique_ptr<Screenshooter> shooter;
    std::unique_ptr<DumpWriter> dumps;
    if (!o.dumpDir.empty()) {
        shooter = std::make_unique<Screenshooter>(job.config.frameWidth, job.config.frameHeight);
        dumps = std::make_unique<DumpWriter>(o.dumpDir, shooter.get());
        // Every thread the boot starts, the pictures' writers above and the
        // image decoders here, is started before the renderer's opening
        // loads the GL driver: started during that loading, each would wait
        // for the loader's lock until the driver is in.
        eng::TextureCache::parkDecodeThreads();
        // The renderer's first frame then takes pages this thread faulted in
        // while it waited for the opening, not fresh ones.
        Screenshooter::openDeviceInBackground(keepFreedMemoryInHeap() ? kWarmHeapMostBytes : 0);
        // After the opening has started: a worker zeroing the first frame's
        // buffer could otherwise take this thread's processor before it
        // starts the opening.
        std::string why;
        if (!dumps->prepare(&why)) {
            std::fprintf(stderr, "tarvex: %s\n", why.c_str());
            return 1;
        }
        job.onDump = [&](Session& s, std::uint64_t frame, bool final, std::string* error) {
            // The end's dump is skipped when a `dump` already wrote that frame.
            if (!final || !dumps->wroteAny() || dumps->lastFrameWritten() != frame) {
                if (!dumps->writeFrame(s, frame, error)) return false;
            }
            return !final || dumps->writeEndFiles(s, error);
        };
    }
    HeadlessOutcome outcome = runHeadlessJob(job, makeApp);
    if (dumps) {
        // The last pictures are still being compressed: the renderer closes
        // meanwhile (the session is gone already), then they are waited for.
        shooter.reset();
        Screenshooter::closeDevice();
        std::string why;
        if (!dumps->finishPictures(&why) && outcome.ok) {
            outcome.ok = false;
            outcome.error = why;
        }
    }
    if (!outcome.ok) {
        std::fprintf(stderr, "tarvex: %s\n", outcome.error.c_str());
        return 1;
    }
    std::printf("tarvex: %llu frames%s%s%s\n", static_cast<unsigned long long>(outcome.framesRun),
                outcome.exitedByHost ? " (the game asked to exit)" : "", dumps ? "; dumps in " : "",
                dumps ? o.dumpDir.c_str() : "");
    return 0;
}

}  // namespace tarvex::desktop
