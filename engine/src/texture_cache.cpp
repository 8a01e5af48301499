/*
 * Loads PNG files into textures and keeps them by file name. Loading a single file happens on the
 * calling thread; loading a list shares the reading and decoding among threads, then makes the
 * textures on the calling thread. Both end in insert, where the map takes one reference per entry,
 * given back when the cache is emptied.
 */
#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/log.h"
#include "engine/resources.h"

namespace eng {
namespace {

// Enough to hide most of a start's decoding; more only contend for memory.
constexpr std::size_t kMaxDecodeThreads = 4;

}  // namespace

Texture* TextureCache::addImage(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    std::optional<std::vector<std::uint8_t>> bytes = Files::get().readBytes(file);
    // The flag tells the two failures apart: no bytes means a missing file, bytes without an image
    // an undecodable one.
    insert(file, bytes ? decodePngPixels(*bytes) : std::nullopt, bytes.has_value());
    return textures_.at(file);
}

void TextureCache::addImages(const std::vector<std::string>& files) {
    std::vector<std::string> todo;
    for (const std::string& file : files) {
        // Names must be unique here, because emplace in insert ignores a second entry although its
        // texture has already been retained.
        if (!textures_.count(file) && std::find(todo.begin(), todo.end(), file) == todo.end())
            todo.push_back(file);
    }
    struct Result {
        std::optional<DecodedImage> image;
        bool found = false;
    };
    std::vector<Result> results(todo.size());
    // Reading and decoding touch nothing shared; making textures does, so
    // that stays on this thread.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // fetch_add gives an index to one thread only, so no two write the same slot of the
        // presized results.
        for (std::size_t i; (i = next.fetch_add(1)) < todo.size();) {
            std::optional<std::vector<std::uint8_t>> bytes = Files::get().readBytes(todo[i]);
            results[i].found = bytes.has_value();
            if (bytes) results[i].image = decodePngPixels(*bytes);
        }
    };
    // hardware_concurrency may return 0; the loop below then starts no thread and this one does
    // all the work. With 8 cores and 3 files the result is 3: two threads plus this one.
    const std::size_t helpers = std::min<std::size_t>(
        {kMaxDecodeThreads, std::thread::hardware_concurrency(), todo.size()});
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < helpers; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < todo.size(); ++i)
        insert(todo[i], std::move(results[i].image), results[i].found);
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
    // The placeholder may stand under several names; it was retained for each, so one release per
    // entry balances.
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

}  // namespace eng
