#include "desktop/session.h"

#include <cstdio>

#include "app/engine_thread_queue.h"
#include "engine/director.h"
#include "engine/seams.h"
#include "engine/store.h"

namespace tarvex::desktop {

Session::Session(SessionConfig config, AppFactory makeApp, LinkOpener opener,
                 DesktopHost::Clipboard clipboard)
    : config_(std::move(config)), makeApp_(std::move(makeApp)) {
    eng::EngineConfig ec;
    ec.assetRoot = config_.assetDir;
    ec.storePath = config_.storePath;
    ec.framePixels = eng::Size(float(config_.frameWidth), float(config_.frameHeight));
    ec.seed = config_.seed;
    ec.clock = config_.clock;
    runner_ = std::make_unique<GameRunner>(ec, config_.language);
    config_.host.frameWidth = config_.frameWidth;
    config_.host.frameHeight = config_.frameHeight;
    host_ = std::make_unique<DesktopHost>(config_.host, std::move(opener), std::move(clipboard));
    // Screen work a callback posted in an earlier session is not this one's.
    EngineThreadQueue::get().discard();
}

Session::~Session() {
    // The application ends the audio engine on its way out, so it goes while
    // the engine is still there; the host goes last, after nothing can call it.
    app_.reset();
    // The transport is global, so it is cleared only while it still points at this session's host.
    // A session that was never launched, or whose place another has taken, leaves it alone.
    if (hostTransport() == host_.get()) setHostTransport(nullptr);
    hostThread_.reset();
    runner_.reset();
}

void Session::setAudioBackend(std::unique_ptr<eng::AudioBackend> backend) {
    engine().audio().setBackend(std::move(backend));
}

bool Session::launch() {
    applyStoreSeed(config_.storeSeed, engine().store());
    // Taken after the seed and before the application exists, so it holds earlier entries and
    // seeded ones but nothing the game writes. The host is installed before makeApp_ runs, so it
    // is already there for the application's construction and launch hook.
    storeAtLaunch_ = engine().store().entries();
    setHostTransport(host_.get());
    host_->beginFrame(0);
    app_ = makeApp_();
    const bool ok = runner_->launch(*app_);
    launched_ = true;
    return ok;
}

void Session::schedule(ScriptEvent event) {
    queued_.push_back(std::move(event));
}

bool Session::runFrame() {
    dumpRequested_ = false;
    host_->beginFrame(frame_);

    for (CallbackCall& call : host_->dueCallbacks()) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Callback;
        e.frame = int(frame_);
        e.callback = std::move(call);
        apply(e);
    }
    // A tap applied at frame 10 is lifted here at frame 11, before that frame's queued events, so
    // a second tap at 11 finds the finger up. Releases bypass apply and are not recorded, because
    // replaying the tap makes them again.
    std::erase_if(releases_, [this](const Release& r) {
        if (r.frame > frame_) return false;
        engine().director().touchUp(0, r.pos);
        return true;
    });
    // Events may queue further events; take this frame's first.
    std::vector<ScriptEvent> now;
    std::erase_if(queued_, [&](ScriptEvent& e) {
        if (std::uint64_t(e.frame) > frame_) return false;
        now.push_back(std::move(e));
        return true;
    });
    for (ScriptEvent& e : now) {
        // An event queued for a frame already past runs now and is stamped with the frame it
        // really ran in, which is what a replay needs.
        e.frame = int(frame_);
        apply(e);
    }

    runner_->step(kFrameSeconds);
    ++frame_;
    return dumpRequested_;
}

void Session::deliver(const CallbackCall& call) {
    std::optional<bool> answer;
    // Started on the first callback, not with the session: a thread started
    // while the renderer's opening loads the GL driver waits for the loader's
    // lock, which that loading holds for tens of milliseconds.
    if (!hostThread_) hostThread_ = std::make_unique<HostThread>();
    hostThread_->runAndWait([&] { answer = invokeCallback(call); });
    if (answer) {
        std::fprintf(stderr, "frame %llu: callback %s answered %s\n",
                     static_cast<unsigned long long>(frame_), call.name.c_str(),
                     *answer ? "true" : "false");
    }
}

void Session::apply(const ScriptEvent& e) {
    using Kind = ScriptEvent::Kind;
    eng::Director& director = engine().director();
    switch (e.kind) {
        case Kind::Tap:
            director.touchDown(0, e.pos);
            releases_.push_back({frame_ + 1, e.pos});
            break;
        case Kind::Down:
            director.touchDown(0, e.pos);
            break;
        case Kind::Move:
            director.touchMove(0, e.pos);
            break;
        case Kind::Up:
            director.touchUp(0, e.pos);
            break;
        case Kind::KeyBack:
            runner_->pressBack();
            break;
        case Kind::Background:
            runner_->enterBackground();
            break;
        case Kind::Foreground:
            runner_->enterForeground();
            break;
        case Kind::Host:
            host_->setAnswer(e.name, e.value);
            break;
        case Kind::Callback:
            deliver(e.callback);
            break;
        case Kind::Clock:
            engine().clock().advance(e.seconds);
            break;
        case Kind::Rng:
            engine().random().script(e.draws);
            break;
        case Kind::Dump:
            dumpRequested_ = true;
            break;
    }
    // Recorded after it took effect, and before the hook hears of it, so a hook that reads
    // applied() already finds this event there.
    if (config_.keepAppliedEvents) applied_.push_back(e);
    if (onApplied_) onApplied_(e);
}

}  // namespace tarvex::desktop
