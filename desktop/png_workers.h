#pragma once
// Pictures of a dump encoded on worker threads, so that the session goes on
// drawing while the last frames are compressed: encoding takes about twice as
// long as drawing and reading back a frame. At most a few pictures wait, each
// a whole frame of pixels. Every queued picture is written before finish()
// returns and before the workers are destroyed.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarvex::desktop {

class PngWorkers {
public:
    explicit PngWorkers(int threads = kThreads);
    ~PngWorkers();
    PngWorkers(const PngWorkers&) = delete;
    PngWorkers& operator=(const PngWorkers&) = delete;

    // A buffer of that size made (and zeroed) on a worker, a spareBuffer()
    // once ready: a start's first frame then is read into memory touched
    // while the game was starting. Waits while the queue is full.
    void makeSpareBuffer(std::size_t bytes);

    // Queues the picture; waits while the queue is full.
    void write(std::string path, int width, int height, std::vector<std::uint8_t> rgba);

    // A picture queued before its rows are in place: they are compressed
    // as they arrive, so that the compression of a frame's first rows
    // overlaps the reading back of the rest.
    class Rows {
    public:
        std::uint8_t* data() { return base_; }  // width x height x 4 bytes
        // Rows [0, rows) are in place (counts only grow).
        void ready(int rows);
        // No more rows come: a picture still missing rows is not written,
        // nor reported as a failure.
        void giveUp();

    private:
        friend class PngWorkers;
        // Rows in place once row y is or no more will come (then at most y).
        int waitForRow(int y);
        std::mutex mutex_;
        std::condition_variable arrived_;
        std::uint8_t* base_ = nullptr;
        std::size_t stride_ = 0;
        int ready_ = 0;
        bool givenUp_ = false;
    };
    // Queues a picture of `rgba`'s memory (resized to the frame) whose rows
    // the caller then puts in place and announces through the handle; it
    // must announce them all or give up. Waits while the queue is full.
    std::shared_ptr<Rows> writeAsRowsArrive(std::string path, int width, int height,
                                            std::vector<std::uint8_t> rgba);
    // A buffer a written picture no longer needs (empty when none is free
    // yet): reading the next frame into it takes no allocation and touches
    // no fresh page, where a new frame-sized buffer costs both.
    std::vector<std::uint8_t> spareBuffer();
    // Waits until every queued picture is written. False, with the path of
    // the first picture that could not be written, when one failed.
    bool finish(std::string* failedPath);

    static constexpr int kThreads = 3;
    static constexpr std::size_t kMaxQueued = 3;  // pictures, besides those being encoded
    // Enough for every picture that can be in flight at once.
    static constexpr std::size_t kMaxSpare = kThreads + kMaxQueued + 1;

private:
    struct Job {
        std::string path;
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        std::shared_ptr<Rows> rows;  // null when the picture is whole already
        std::size_t spareBytes = 0;  // not a picture: a spare buffer to make
    };
    void queue(Job job);
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<std::vector<std::uint8_t>> spare_;
    int busy_ = 0;
    bool stopping_ = false;
    std::string firstFailure_;
    std::vector<std::thread> threads_;
};

}  // namespace tarvex::desktop
