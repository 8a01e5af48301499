/*
 * Writes a run's dump files: a JSON scene tree per dumped frame, plus a PNG when a screenshooter
 * was given, and the store and host log at the end. writeFrame starts a picture on the PngWorkers
 * pool, feeds it rows as they are read back, then writes the scene text itself. A picture's write
 * failure therefore surfaces later, in finishPictures. prepare must come before the first
 * writeFrame, since it makes the folder the files go into.
 */
#include "desktop/dump_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "desktop/json_text.h"
#include "desktop/png_file.h"
#include "desktop/png_workers.h"
#include "desktop/scene_dump.h"
#include "desktop/screenshooter.h"
#include "desktop/session.h"
#include "desktop/store_seed.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/store.h"

namespace tarvex::desktop {

std::string frameStem(std::uint64_t frame) {
    char name[32];
    // Zero padding keeps names in frame order when sorted as text: 42 gives "frame-000042". Six
    // digits is a minimum, so 1234567 gives "frame-1234567" uncut.
    std::snprintf(name, sizeof name, "frame-%06llu", static_cast<unsigned long long>(frame));
    return name;
}

std::string storeDumpText(const std::map<std::string, eng::Store::Value>& entries) {
    return jsonText(storeToJson(entries), 2) + "\n";
}

bool writeTextFile(const std::string& path, const std::string& text, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

// pictures_ exists exactly when a shooter was given, which is why writeFrame tests shooter_ alone
// before using both.
DumpWriter::DumpWriter(std::string dir, Screenshooter* shooter)
    : dir_(std::move(dir)),
      shooter_(shooter),
      pictures_(shooter ? std::make_unique<PngWorkers>() : nullptr) {}

DumpWriter::~DumpWriter() = default;

namespace {

// A run without pictures has no pool, and counts as success.
bool picturesWritten(PngWorkers* pictures, std::string* error) {
    std::string failed;
    if (!pictures || pictures->finish(&failed)) return true;
    if (error) *error = "cannot write " + failed;
    return false;
}

}  // namespace

bool DumpWriter::prepare(std::string* error) {
    if (pictures_) {
        // Four bytes per RGBA pixel, multiplied as size_t: 1080x2340 needs 10,108,800 bytes.
        pictures_->makeSpareBuffer(std::size_t(shooter_->width()) *
                                   std::size_t(shooter_->height()) * 4);
    }
    // A folder that already exists sets no error here, so dumping into it again succeeds.
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec && error) *error = "cannot make " + dir_ + ": " + ec.message();
    return !ec;
}

bool DumpWriter::writeFrame(Session& session, std::uint64_t frame, std::string* error) {
    const std::string stem = dir_ + "/" + frameStem(frame);
    if (shooter_) {
        // Compressed from its first rows on while the rest is read back.
        const std::shared_ptr<PngWorkers::Rows> rows = pictures_->writeAsRowsArrive(
            stem + ".png", shooter_->width(), shooter_->height(), pictures_->spareBuffer());
        if (!shooter_->shoot(
                session, rows->data(), [&](int ready) { rows->ready(ready); }, error)) {
            // The picture was queued before its rows existed, so a failed read has to tell the
            // worker's side that the rest will not come.
            rows->giveUp();
            return false;
        }
    }
    // After the picture's reading back, so that the scene's text is written
    // while the picture is compressed, not before it is drawn.
    const eng::Scene* scene = session.engine().director().getRunningScene();
    if (!writeTextFile(stem + ".json", formatDump(dumpTree(scene)), error)) return false;
    // Reached once the text is on its way to disk; a picture of this frame may still be
    // compressing.
    lastFrame_ = frame;
    wroteAny_ = true;
    return true;
}

bool DumpWriter::writeEnd(Session& session, std::string* error) {
    // A failed picture stops here, leaving store.json and host.jsonl unwritten; callers wanting
    // them regardless use writeEndFiles and finishPictures separately.
    return finishPictures(error) && writeEndFiles(session, error);
}

bool DumpWriter::finishPictures(std::string* error) {
    return picturesWritten(pictures_.get(), error);
}

bool DumpWriter::writeEndFiles(Session& session, std::string* error) {
    if (!writeTextFile(dir_ + "/store.json", storeDumpText(session.engine().store().entries()),
                       error)) {
        return false;
    }
    return writeTextFile(dir_ + "/host.jsonl", hostLogText(session.host().calls()), error);
}

}  // namespace tarvex::desktop
