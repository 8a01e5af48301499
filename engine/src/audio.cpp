/*
 * Passes sound requests to the backend, when there is one, and logs each request either way, so
 * the log fills even without a backend.
 */
#include "engine/audio.h"

namespace eng {

int Audio::play2d(const std::string& path, bool loop, float volume) {
    // Without a backend the ids come from a counter, so callers still get a distinct id per sound.
    int id = backend_ ? backend_->play(path, loop, volume) : ++nextId_;
    record({AudioCall::Op::Play, path, loop, volume, id});
    return id;
}

void Audio::stop(int id) {
    if (backend_) backend_->stop(id);
    record({AudioCall::Op::Stop, {}, false, 1.f, id});
}

void Audio::pauseAll() {
    if (backend_) backend_->pauseAll();
    record({AudioCall::Op::PauseAll, {}, false, 1.f, kInvalidId});
}

void Audio::resumeAll() {
    if (backend_) backend_->resumeAll();
    record({AudioCall::Op::ResumeAll, {}, false, 1.f, kInvalidId});
}

void Audio::preload(const std::string& path) {
    if (backend_) backend_->preload(path);
    record({AudioCall::Op::Preload, path, false, 1.f, kInvalidId});
}

void Audio::end() {
    if (backend_) backend_->end();
    record({AudioCall::Op::End, {}, false, 1.f, kInvalidId});
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
}

void Audio::record(AudioCall c) {
    if (limit_ > 0 && calls_.size() >= limit_) {
        // Makes room for the new entry: with a limit of 3 and 3 entries, one is dropped from the
        // front. A limit of 0 keeps everything.
        calls_.erase(calls_.begin(), calls_.begin() + std::ptrdiff_t(calls_.size() - limit_ + 1));
    }
    calls_.push_back(std::move(c));
}

}  // namespace eng
