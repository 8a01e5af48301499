#include "desktop/png_workers.h"

#include "desktop/png_file.h"

namespace tarvex::desktop {

PngWorkers::PngWorkers(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

PngWorkers::~PngWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void PngWorkers::write(std::string path, int width, int height, std::vector<std::uint8_t> rgba) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < kMaxQueued; });
    queue_.push_back(Job{std::move(path), width, height, std::move(rgba)});
    changed_.notify_all();
}

std::vector<std::uint8_t> PngWorkers::spareBuffer() {
    std::lock_guard lock(mutex_);
    if (spare_.empty()) return {};
    std::vector<std::uint8_t> buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
}

bool PngWorkers::finish(std::string* failedPath) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
    if (firstFailure_.empty()) return true;
    if (failedPath) *failedPath = firstFailure_;
    firstFailure_.clear();
    return false;
}

void PngWorkers::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Queued pictures are written even when stopping: none is dropped.
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        changed_.notify_all();
        lock.unlock();
        const bool ok = writePng(job.path, job.width, job.height, job.rgba);
        lock.lock();
        --busy_;
        if (!ok && firstFailure_.empty()) firstFailure_ = job.path;
        if (spare_.size() < kMaxSpare) spare_.push_back(std::move(job.rgba));
        changed_.notify_all();
    }
}

}  // namespace tarvex::desktop
