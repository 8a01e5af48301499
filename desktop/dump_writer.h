#pragma once
// The files of `--dump-dir`: frame-NNNNNN.json and .png for each dump and at
// the end, then store.json (every saved key and value) and host.jsonl (every
// outgoing host call in order). Any text is written: what is not UTF-8 shows
// U+FFFD.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/host_log.h"
#include "engine/store.h"

namespace tarvex::desktop {

class PngWorkers;
class Screenshooter;
class Session;

// "frame-000042"
std::string frameStem(std::uint64_t frame);
// The whole of store.json; a text that is not UTF-8 shows U+FFFD.
std::string storeDumpText(const std::map<std::string, eng::Store::Value>& entries);

class DumpWriter {
public:
    DumpWriter(std::string dir, Screenshooter* shooter);
    // Waits for the pictures still being written.
    ~DumpWriter();
    // Makes the folder, and the buffer the first picture is read into on a
    // worker; false with the reason when the folder cannot be made.
    bool prepare(std::string* error);
    // The scene tree and picture of the frame that just ran. The picture is
    // written on a worker; one that could not be written is reported by
    // writeEnd, which waits for them all.
    bool writeFrame(Session& session, std::uint64_t frame, std::string* error);
    bool writeEnd(Session& session, std::string* error);
    // store.json and host.jsonl without waiting for the pictures, which go on
    // being written while the caller tears the session and the renderer
    // down; finishPictures() then waits for them and says whether all were
    // written.
    bool writeEndFiles(Session& session, std::string* error);
    bool finishPictures(std::string* error);
    const std::string& dir() const { return dir_; }
    std::uint64_t lastFrameWritten() const { return lastFrame_; }
    bool wroteAny() const { return wroteAny_; }

private:
    std::string dir_;
    Screenshooter* shooter_;
    std::unique_ptr<PngWorkers> pictures_;
    std::uint64_t lastFrame_ = 0;
    bool wroteAny_ = false;
};

bool writeTextFile(const std::string& path, const std::string& text, std::string* error);

}  // namespace tarvex::desktop
