#pragma once
// The audio engine interface. The engine itself plays nothing: every call is
// recorded (tests read the record) and forwarded to a backend that a front
// end plugs in (the desktop player's mixer). With no backend, play() still
// hands out fresh ids (1, 2, 3, ...); with one, the backend's ids.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual int play(const std::string& path, bool loop, float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual void preload(const std::string& path) = 0;
    virtual void end() = 0;
};

struct AudioCall {
    enum class Op { Play, Stop, PauseAll, ResumeAll, Preload, End } op;
    // Play, Preload. Points into the recording Audio's own copy of each
    // distinct path, so recording a sound played before allocates nothing.
    std::string_view path;
    bool loop = false;
    float volume = 1.f;
    int id = -1;  // Play: the id handed out; Stop: the id stopped
};

class Audio {
public:
    static constexpr int kInvalidId = -1;
    static Audio& get();
    // Paths are asset names ("ogg/coin.ogg").
    int play2d(const std::string& path, bool loop = false, float volume = 1.f);
    void stop(int id);
    void pauseAll();
    void resumeAll();
    void preload(const std::string& path);
    void end();

    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Keep at most this many recorded calls (oldest dropped); 0 = unlimited.
    void setRecordLimit(std::size_t n) { limit_ = n; }

private:
    void record(const AudioCall& c);
    std::string_view intern(const std::string& path);

    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unique_ptr<AudioBackend> backend_;
    // Node-based: a path's characters stay put while the set grows.
    std::unordered_set<std::string, PathHash, std::equal_to<>> paths_;
    std::vector<AudioCall> calls_;
    std::size_t limit_ = 4096;
    int nextId_ = 0;
};

}  // namespace eng
