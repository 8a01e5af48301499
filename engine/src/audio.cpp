/*
 * Forwards each sound request to the backend, if there is one, then logs it as plain values, so
 * the log fills even in silence. The backend goes first because the id it returns belongs in the
 * entry.
 */
#include "engine/audio.h"

namespace eng {

int Audio::play2d(const std::string& path, bool loop, float volume) {
    // With no backend, ids come from a counter raised before use.
    int id = backend_ ? backend_->play(path, loop, volume) : ++nextId_;
    record({AudioCall::Op::Play, intern(path), loop, volume, id});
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
    record({AudioCall::Op::Preload, intern(path), false, 1.f, kInvalidId});
}

void Audio::end() {
    if (backend_) backend_->end();
    record({AudioCall::Op::End, {}, false, 1.f, kInvalidId});
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
}

std::string_view Audio::intern(const std::string& path) {
    // The view is of the stored string, not of `path`, so a log entry can outlive the caller's
    // argument.
    if (auto it = paths_.find(std::string_view(path)); it != paths_.end()) return *it;
    return *paths_.insert(path).first;
}

void Audio::record(const AudioCall& c) {
    // The whole record is reserved at once, so a sound played during a run
    // never grows it; dropping the oldest moves plain values only.
    if (limit_ > 0 && calls_.capacity() < limit_) calls_.reserve(limit_);
    if (limit_ > 0 && calls_.size() >= limit_) {
        // Makes room for one: 4 entries at limit 4 lose 1, while 5 entries at limit 2 lose 4.
        calls_.erase(calls_.begin(), calls_.begin() + std::ptrdiff_t(calls_.size() - limit_ + 1));
    }
    calls_.push_back(c);
}

}  // namespace eng
