#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "engine/log.h"
#include "engine/parked_threads.h"
#include "engine/resources.h"

namespace eng {
namespace {

// Enough to hide most of a start's decoding; more only contend for memory.
constexpr std::size_t kMaxDecodeThreads = 4;

// A browser build without workers cannot start a thread (it aborts): there
// every image is decoded on the engine thread when it is asked for.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHelperThreads = false;
#else
constexpr bool kHelperThreads = true;
#endif

// Threads decoding `files`, counting the calling thread.
std::size_t decodeThreadsFor(std::size_t files) {
    if (!kHelperThreads) return 1;
    return std::min<std::size_t>(
        {kMaxDecodeThreads, std::max(1u, std::thread::hardware_concurrency()), files});
}

}  // namespace

// Files decoded on helper threads while the engine thread goes on; each
// result is handed over once, to the engine thread, when the file is asked
// for. Dropping the batch stops what has not started and waits for the rest.
struct TextureCache::Prefetch {
    Prefetch(const Files& files, std::vector<std::string> names)
        : files_(files), names_(std::move(names)), results_(names_.size()), done_(names_.size()) {
        for (std::size_t t = 0; t < decodeThreadsFor(names_.size()); ++t)
            workers_.push_back(ParkedThreads::get().run([this] { work(); }));
    }
    ~Prefetch() {
        cancelled_ = true;
        for (std::future<void>& w : workers_) w.wait();
    }
    Prefetch(const Prefetch&) = delete;
    Prefetch& operator=(const Prefetch&) = delete;

    const std::vector<std::string>& names() const { return names_; }
    Decoded take(std::size_t i) {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return bool(done_[i]); });
        return std::move(results_[i]);
    }

private:
    void work() {
        for (std::size_t i; !cancelled_ && (i = next_.fetch_add(1)) < names_.size();) {
            Decoded d = readAndDecode(files_, names_[i]);
            {
                std::lock_guard lock(mutex_);
                results_[i] = std::move(d);
                done_[i] = true;
            }
            finished_.notify_all();
        }
    }

    const Files& files_;
    const std::vector<std::string> names_;
    std::vector<Decoded> results_;    // guarded by mutex_ until done_
    std::vector<std::uint8_t> done_;  // guarded by mutex_
    std::mutex mutex_;
    std::condition_variable finished_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> cancelled_{false};
    std::vector<std::future<void>> workers_;
};

TextureCache::Decoded TextureCache::readAndDecode(const Files& files, const std::string& file) {
    Decoded d;
    std::optional<std::vector<std::uint8_t>> bytes = files.readBytes(file);
    d.found = bytes.has_value();
    if (bytes) d.image = decodePngPixels(*bytes);
    return d;
}

std::optional<TextureCache::Decoded> TextureCache::takePrefetched(const std::string& file) {
    auto it = prefetched_.find(file);
    if (it == prefetched_.end()) return std::nullopt;
    Decoded d = it->second.batch->take(it->second.index);
    prefetched_.erase(it);
    return d;
}

Texture* TextureCache::addImage(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    std::optional<Decoded> d = takePrefetched(file);
    if (!d) d = readAndDecode(Files::get(), file);
    insert(file, std::move(d->image), d->found);
    return textures_.at(file);
}

void TextureCache::addImages(const std::vector<std::string>& files) {
    std::vector<std::string> todo;
    for (const std::string& file : files) {
        if (!textures_.count(file) && std::find(todo.begin(), todo.end(), file) == todo.end())
            todo.push_back(file);
    }
    std::vector<Decoded> results(todo.size());
    std::vector<std::size_t> decode;  // indices into todo not prefetched
    for (std::size_t i = 0; i < todo.size(); ++i) {
        if (!prefetched_.count(todo[i])) decode.push_back(i);
    }
    // Reading and decoding touch nothing shared; making textures does, so
    // that stays on this thread.
    const Files& assets = Files::get();
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < decode.size();)
            results[decode[k]] = readAndDecode(assets, todo[decode[k]]);
    };
    std::vector<std::future<void>> helpers;
    for (std::size_t t = 1; t < decodeThreadsFor(decode.size()); ++t)
        helpers.push_back(ParkedThreads::get().run(work));
    work();
    for (std::future<void>& h : helpers) h.wait();
    for (std::size_t i = 0; i < todo.size(); ++i) {
        if (std::optional<Decoded> d = takePrefetched(todo[i])) results[i] = std::move(*d);
        insert(todo[i], std::move(results[i].image), results[i].found);
    }
}

void TextureCache::parkDecodeThreads() {
    if (!kHelperThreads) return;
    // A prefetch's threads and, beside them, those of one addImages.
    const std::size_t most = decodeThreadsFor(kMaxDecodeThreads);
    ParkedThreads::get().reserve(most + most - 1);
}

void TextureCache::prefetchImages(const std::vector<std::string>& files) {
    if (!kHelperThreads) return;
    std::vector<std::string> todo;
    for (const std::string& file : files) {
        if (!textures_.count(file) && !prefetched_.count(file) &&
            std::find(todo.begin(), todo.end(), file) == todo.end())
            todo.push_back(file);
    }
    if (todo.empty()) return;
    auto batch = std::make_shared<Prefetch>(Files::get(), std::move(todo));
    for (std::size_t i = 0; i < batch->names().size(); ++i)
        prefetched_.emplace(batch->names()[i], Prefetched{batch, i});
}

void TextureCache::insert(const std::string& file, std::optional<DecodedImage> image, bool found) {
    Texture* texture = nullptr;
    if (image) {
        texture =
            Texture::createFromPixels(image->width, image->height, std::move(image->rgba), file);
    } else if (found) {
        logLine("texture: " + file + " is not a decodable PNG; using a placeholder");
    } else {
        logLine("texture: " + file + " is missing; using a placeholder");
    }
    if (!texture) texture = Texture::placeholder();
    // Failures are cached too, so each bad name is logged once.
    texture->retain();
    textures_.emplace(file, texture);
}

Texture* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    prefetched_.clear();
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

}  // namespace eng
