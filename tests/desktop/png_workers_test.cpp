#include "desktop/png_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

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

// Buffers come back once their picture is written, as many as can be in
// flight and no more, each the very memory handed over (no copy), and a
// picture read into a reused buffer is written as from a fresh one.
TEST(PngWorkers, WrittenPicturesHandTheirBuffersBackForReuse) {
    TempDir dir;
    PngWorkers workers;
    EXPECT_TRUE(workers.spareBuffer().empty());
    constexpr int kPictures = int(PngWorkers::kMaxSpare) + 3;
    std::vector<const std::uint8_t*> handed;
    for (int i = 0; i < kPictures; ++i) {
        std::vector<std::uint8_t> rgba = solid(16, 8, std::uint8_t(i));
        handed.push_back(rgba.data());
        workers.write(dir.file("a" + std::to_string(i) + ".png"), 16, 8, std::move(rgba));
    }
    std::string failed;
    ASSERT_TRUE(workers.finish(&failed));
    std::vector<std::vector<std::uint8_t>> spares;
    for (std::vector<std::uint8_t> b; !(b = workers.spareBuffer()).empty();)
        spares.push_back(std::move(b));
    ASSERT_EQ(spares.size(), PngWorkers::kMaxSpare);
    for (const std::vector<std::uint8_t>& b : spares) {
        EXPECT_EQ(b.size(), 16u * 8u * 4u);
        EXPECT_NE(std::find(handed.begin(), handed.end(), b.data()), handed.end());
    }

    std::vector<std::uint8_t> reused = std::move(spares.front());
    std::fill(reused.begin(), reused.end(), std::uint8_t(77));
    workers.write(dir.file("reused.png"), 16, 8, std::move(reused));
    workers.write(dir.file("fresh.png"), 16, 8, solid(16, 8, 77));
    ASSERT_TRUE(workers.finish(&failed));
    auto bytes = [&](const std::string& name) {
        std::ifstream in(dir.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_FALSE(bytes("fresh.png").empty());
    EXPECT_EQ(bytes("reused.png"), bytes("fresh.png"));
}

// A buffer asked for ahead is a spare once made, of the size asked, and is
// no picture: nothing is written and finish() reports no failure.
TEST(PngWorkers, ABufferMadeAheadIsHandedOutAsASpare) {
    TempDir dir;
    PngWorkers workers;
    workers.makeSpareBuffer(4096);
    std::string failed;
    ASSERT_TRUE(workers.finish(&failed));
    const std::vector<std::uint8_t> spare = workers.spareBuffer();
    EXPECT_EQ(spare.size(), 4096u);
    EXPECT_TRUE(std::all_of(spare.begin(), spare.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(workers.spareBuffer().empty());
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Rows announced a strip at a time, while the worker already compresses the
// first, give the file a whole picture gives; one given up halfway leaves no
// file and is no failure.
TEST(PngWorkers, RowsAnnouncedAsTheyArriveMakeTheSamePicture) {
    TempDir dir;
    PngWorkers workers;
    constexpr int kWidth = 40, kHeight = 30, kStrip = 7;
    std::vector<std::uint8_t> whole(std::size_t(kWidth) * kHeight * 4);
    for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = std::uint8_t(i * 7 / 5);
    workers.write(dir.file("whole.png"), kWidth, kHeight, whole);

    const auto rows = workers.writeAsRowsArrive(dir.file("rows.png"), kWidth, kHeight, {});
    const auto halted = workers.writeAsRowsArrive(dir.file("halted.png"), kWidth, kHeight, {});
    const std::size_t stride = std::size_t(kWidth) * 4;
    for (int y = 0; y < kHeight; y += kStrip) {
        const int n = std::min(kStrip, kHeight - y);
        std::copy_n(whole.data() + y * stride, n * stride, rows->data() + y * stride);
        rows->ready(y + n);
        if (y == 0) {
            std::copy_n(whole.data(), n * stride, halted->data());
            halted->ready(n);
        }
    }
    halted->giveUp();
    std::string failed;
    EXPECT_TRUE(workers.finish(&failed)) << failed;
    auto bytes = [&](const std::string& name) {
        std::ifstream in(dir.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_FALSE(bytes("whole.png").empty());
    EXPECT_EQ(bytes("rows.png"), bytes("whole.png"));
    EXPECT_FALSE(fs::exists(dir.file("halted.png")));
}

}  // namespace
}  // namespace tarvex::desktop::test
