/*
 * Writes PNG files on background threads fed by a bounded queue. A job carries a complete picture,
 * a picture whose rows are still being filled in, or just a request to allocate a buffer; once
 * done, its pixel memory goes to a small pool for reuse. One mutex and one condition variable
 * cover the queue, the busy count, the pool and the first failure, while each arriving picture has
 * its own pair for its row count. Finishing waits for all work to drain and reports the first
 * failure since the last report.
 */
#include "desktop/png_workers.h"

#include <algorithm>

#include "desktop/png_file.h"

namespace tarvex::desktop {

PngWorkers::PngWorkers(int threads) {
    // Started in the body, when every member is constructed, because run uses them at once.
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

void PngWorkers::makeSpareBuffer(std::size_t bytes) {
    Job job;
    job.spareBytes = bytes;
    queue(std::move(job));
}

PngWorkers::~PngWorkers() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a worker about to sleep cannot miss it; the lock is released
        // before joining, as the workers need it to exit.
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void PngWorkers::write(std::string path, int width, int height, std::vector<std::uint8_t> rgba) {
    queue(Job{std::move(path), width, height, std::move(rgba), nullptr});
}

std::shared_ptr<PngWorkers::Rows> PngWorkers::writeAsRowsArrive(std::string path, int width,
                                                                int height,
                                                                std::vector<std::uint8_t> rgba) {
    auto rows = std::make_shared<Rows>();
    rows->stride_ = std::size_t(std::max(0, width)) * 4;
    // Must come before base_ is taken, since resizing may move the memory.
    rgba.resize(rows->stride_ * std::size_t(std::max(0, height)));
    // The job owns the memory; moving it into the queue keeps its address.
    rows->base_ = rgba.data();
    // From here the worker may wait for rows, so the caller has to announce all of them or give
    // up; otherwise finish and the destructor would wait too.
    queue(Job{std::move(path), width, height, std::move(rgba), rows});
    return rows;
}

void PngWorkers::queue(Job job) {
    std::unique_lock lock(mutex_);
    // Holds the caller back while the queue is full, which bounds the memory held by waiting
    // pictures.
    changed_.wait(lock, [this] { return queue_.size() < kMaxQueued; });
    queue_.push_back(std::move(job));
    // Queuers, workers and finish share this condition, so waking just one thread could wake the
    // wrong one.
    changed_.notify_all();
}

void PngWorkers::Rows::ready(int rows) {
    {
        std::lock_guard lock(mutex_);
        // A count from the top, not an index: ready(10) releases rows 0 to 9. A smaller, late
        // count changes nothing.
        ready_ = std::max(ready_, rows);
    }
    arrived_.notify_all();
}

void PngWorkers::Rows::giveUp() {
    {
        std::lock_guard lock(mutex_);
        givenUp_ = true;
    }
    arrived_.notify_all();
}

int PngWorkers::Rows::waitForRow(int y) {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [&] { return ready_ > y || givenUp_; });
    // More than y when the row is there; y or less means the picture was given up.
    return ready_;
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
    // An empty queue is not enough: a picture being written has already left it.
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
        // Raised under the same lock as the pop, so finish never sees an empty queue and no busy
        // worker in between.
        ++busy_;
        changed_.notify_all();
        lock.unlock();
        bool ok = true;
        if (job.spareBytes > 0) {
            // Zeroed here, its pages are in place before a frame is read
            // into it.
            job.rgba.assign(job.spareBytes, 0);
        } else if (job.rows) {
            Rows& rows = *job.rows;
            // Rows announced earlier are taken without the lock.
            int known = 0;
            ok = writePngRows(job.path, job.width, job.height, [&](int y) -> const std::uint8_t* {
                if (y >= known) known = rows.waitForRow(y);
                // If 40 rows are known, rows 0 to 39 need no lock and row 40 waits; null after
                // giving up makes writePngRows remove the file.
                return y < known ? rows.base_ + std::size_t(y) * rows.stride_ : nullptr;
            });
            if (!ok) {
                std::lock_guard rowsLock(rows.mutex_);
                if (rows.givenUp_) ok = true;  // not a failure: nothing was asked for
            }
        } else {
            ok = writePng(job.path, job.width, job.height, job.rgba);
        }
        lock.lock();
        --busy_;
        if (!ok && firstFailure_.empty()) firstFailure_ = job.path;
        // Another picture may now reuse this memory, so its rows must no longer be written to.
        // With the pool full, the buffer is freed with the job.
        if (spare_.size() < kMaxSpare) spare_.push_back(std::move(job.rgba));
        changed_.notify_all();
    }
}

}  // namespace tarvex::desktop
