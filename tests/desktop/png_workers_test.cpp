/*
 * Checks that pictures handed to background workers end up on disk, whether the caller waits with
 * finish() or just destroys the workers. It also checks that a failed write is reported through
 * finish() with its path, and that the same workers can be used again afterwards.
 */
#include "desktop/png_workers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace tarvex::desktop::test {
namespace {

namespace fs = std::filesystem;

// Four bytes a pixel, all of the same value: a 64 x 32 picture takes 8192 bytes.
std::vector<std::uint8_t> solid(int width, int height, std::uint8_t value) {
    return std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4, value);
}

// More pictures than the queue holds: write() waits for room, and every one
// is on disk when finish() returns, whichever worker took it.
TEST(PngWorkers, EveryQueuedPictureIsWrittenByFinish) {
    TempDir dir;
    PngWorkers workers;
    constexpr int kPictures = 12;
    for (int i = 0; i < kPictures; ++i)
        workers.write(dir.file("p" + std::to_string(i) + ".png"), 64, 32, solid(64, 32, 7));
    std::string failed;
    EXPECT_TRUE(workers.finish(&failed));
    for (int i = 0; i < kPictures; ++i)
        EXPECT_GT(fs::file_size(dir.file("p" + std::to_string(i) + ".png")), 0u) << i;
}

TEST(PngWorkers, DestroyingThemWritesWhatIsStillQueued) {
    TempDir dir;
    {
        // One worker for four pictures makes it likely that some still wait when the scope ends.
        // The inner scope runs the destructor before the files are looked for.
        PngWorkers workers(1);
        for (int i = 0; i < 4; ++i)
            workers.write(dir.file("q" + std::to_string(i) + ".png"), 8, 8, solid(8, 8, 1));
    }
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(fs::exists(dir.file("q" + std::to_string(i) + ".png")));
}

TEST(PngWorkers, APictureThatCannotBeWrittenIsNamedOnce) {
    TempDir dir;
    PngWorkers workers;
    const std::string blocked = dir.file("no-such-folder/x.png");
    workers.write(dir.file("ok.png"), 4, 4, solid(4, 4, 9));
    workers.write(blocked, 4, 4, solid(4, 4, 9));
    std::string failed;
    // One bad path makes the whole finish() false, yet the good picture queued before it must
    // still be written.
    EXPECT_FALSE(workers.finish(&failed));
    EXPECT_EQ(failed, blocked);
    EXPECT_TRUE(fs::exists(dir.file("ok.png")));
    // Reported once: the workers go on.
    workers.write(dir.file("after.png"), 4, 4, solid(4, 4, 9));
    EXPECT_TRUE(workers.finish(&failed));
    EXPECT_TRUE(fs::exists(dir.file("after.png")));
}

}  // namespace
}  // namespace tarvex::desktop::test
