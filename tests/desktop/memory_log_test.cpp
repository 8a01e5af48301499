/*
 * Checks the memory figures from the parser up to the log file. parseProcStatus is fed fixed
 * texts, currentMemory is read around a large allocation, and whole headless sessions of the probe
 * app are run to see which frames get a line and how a log that cannot be opened ends the run. The
 * sessions go through runHeadless, which turns a list of arguments into an exit status and the
 * text sent to stderr.
 */
#include "desktop/memory_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "desktop/headless.h"
#include "probe_app.h"
#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

TEST(MemoryLog, ReadsResidentAnonymousAndPeakFromProcStatus) {
    struct Case {
        const char* text;
        std::optional<long> rss, anon, peak;
    };
    const auto none = std::nullopt;
    // The three fields may come in either order, but one that is absent, has no digits or only
    // ends in the right name (XVmRSS) voids the whole reading, so there is no partial result.
    const Case cases[] = {
        {"Name:\ttarvex\nVmHWM:\t   42001 kB\nVmRSS:\t   41234 kB\nRssAnon:\t   30112 kB\n"
         "RssFile:\t   11122 kB\nThreads:\t3\n",
         41234, 30112, 42001},
        {"VmRSS:\t7 kB\nVmHWM:\t9 kB\nRssAnon:\t5 kB", 7, 5, 9},  // no newline at the end
        {"Name:\ttarvex\nVmRSS:\t   41234 kB\nRssAnon:\t1 kB\n", none, none, none},
        {"VmRSS:\t7 kB\nVmHWM:\t9 kB\n", none, none, none},
        {"VmRSS:\t kB\nVmHWM:\t9 kB\nRssAnon:\t5 kB\n", none, none, none},
        {"XVmRSS:\t5 kB\nVmHWM:\t9 kB\nRssAnon:\t5 kB\n", none, none, none},
    };
    for (const Case& c : cases) {
        const auto m = parseProcStatus(c.text);
        ASSERT_EQ(m.has_value(), c.rss.has_value()) << c.text;
        if (!m) continue;
        EXPECT_EQ(m->residentKb, *c.rss) << c.text;
        EXPECT_EQ(m->anonymousKb, *c.anon) << c.text;
        EXPECT_EQ(m->peakKb, *c.peak) << c.text;
    }
}

TEST(MemoryLog, HeapFigureFollowsWhatTheProgramHolds) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator keeps its own count";
#endif
    constexpr long kBlockKb = 8 * 1024;
    // Room for unrelated allocations between readings: the 8192 kB block must show as at least
    // 7936 kB more, and once freed the total may sit at most 256 kB above the start.
    constexpr long kSlackKb = 256;
    const auto before = currentMemory();
    ASSERT_TRUE(before);
    ASSERT_GT(before->heapKb, 0);
    auto block = std::make_unique<char[]>(std::size_t(kBlockKb) * 1024);
    // The block has to be alive for this reading and gone before the next one, so the order of
    // these steps is the test.
    const auto holding = currentMemory();
    block.reset();
    const auto after = currentMemory();
    ASSERT_TRUE(holding && after);
    EXPECT_GE(holding->heapKb - before->heapKb, kBlockKb - kSlackKb);
    EXPECT_LE(after->heapKb - before->heapKb, kSlackKb);
}

// Returns 2 with the parser's message in err if the arguments are refused, and nothing is run.
// Otherwise it returns the command's own status and err holds what was written to stderr
// meanwhile.
int runHeadless(const std::vector<std::string>& args, std::string* err) {
    auto o = parseOptions(args);
    if (!o) {
        *err = o.error();
        return 2;
    }
    testing::internal::CaptureStderr();
    const int status = runHeadlessCommand(o.value(), test::makeProbeApp, "");
    *err = testing::internal::GetCapturedStderr();
    return status;
}

TEST(MemoryLog, LogsFrameZeroEveryTenSecondsAndTheLastFrame) {
    test::TempDir dir;
    const std::string log = dir.file("memory.jsonl");
    std::string err;
    // 1250 frames are numbered 0 to 1249. A line is due each 600 frames, giving 0, 600 and 1200,
    // and the last frame is logged although 1249 is no multiple of 600.
    ASSERT_EQ(runHeadless({"--headless", "--frames", "1250", "--data-dir", dir.file("data"),
                           "--memory-log", log},
                          &err),
              0)
        << err;
    std::istringstream lines(test::readFile(log));
    std::vector<std::uint64_t> frames;
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line);
        frames.push_back(j["frame"]);
        EXPECT_GT(j["rss_kb"].get<long>(), 0) << line;
        // The peak is a high-water mark, so it cannot be below the current figure, and anonymous
        // memory is a part of the resident total.
        EXPECT_GE(j["peak_kb"].get<long>(), j["rss_kb"].get<long>()) << line;
        EXPECT_GT(j["anon_kb"].get<long>(), 0) << line;
        EXPECT_LE(j["anon_kb"].get<long>(), j["rss_kb"].get<long>()) << line;
        EXPECT_TRUE(j.contains("heap_kb")) << line;
    }
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{0, 600, 1200, 1249}));
}

TEST(MemoryLog, IsRefusedOutsideHeadlessAndStopsWhenItCannotBeWritten) {
    EXPECT_FALSE(parseOptions({"--memory-log", "m.jsonl"}));
    test::TempDir dir;
    std::string err;
    // The options are valid here, so the failure comes from the run and gives 1, not the 2 of a
    // parse error.
    EXPECT_EQ(runHeadless({"--headless", "--frames", "5", "--data-dir", dir.file("data"),
                           "--memory-log", dir.file("no-such-folder/m.jsonl")},
                          &err),
              1);
    EXPECT_NE(err.find("--memory-log"), std::string::npos) << err;
}

}  // namespace
}  // namespace tarvex::desktop
