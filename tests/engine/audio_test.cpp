/*
 * Checks that the audio front end records the calls made on it and, once given a backend, forwards
 * them in the same order. Without a backend it still hands out distinct ids from play2d; with one,
 * the backend's id is both returned and recorded.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

namespace tvx::test {
namespace {

using Op = eng::AudioCall::Op;

// Writes each call as text to a log that belongs to the test, because the backend itself is handed
// over to Audio and can't be inspected afterwards. The log must outlive the backend.
class FakeBackend : public eng::AudioBackend {
public:
    explicit FakeBackend(std::vector<std::string>* log) : log_(log) {}
    int play(const std::string& path, bool loop, float volume) override {
        log_->push_back("play " + path + (loop ? " loop " : " once ") + std::to_string(volume));
        // The id comes from the log length after the entry was added: a play that is the first
        // entry gets 100 + 1 = 101. The log only grows, so later plays get other ids.
        return 100 + int(log_->size());
    }
    void stop(int id) override { log_->push_back("stop " + std::to_string(id)); }
    void pauseAll() override { log_->push_back("pause"); }
    void resumeAll() override { log_->push_back("resume"); }
    void preload(const std::string& path) override { log_->push_back("preload " + path); }
    void end() override { log_->push_back("end"); }

private:
    std::vector<std::string>* log_;
};

TEST(Audio, RecordsEveryCallAndHandsOutFreshIds) {
    eng::Audio audio;
    const int a = audio.play2d("ogg/bgm.ogg", true, 0.5f);
    const int b = audio.play2d("ogg/coin.ogg");
    EXPECT_NE(a, eng::Audio::kInvalidId);
    EXPECT_NE(a, b);
    audio.stop(a);
    audio.pauseAll();
    audio.resumeAll();
    audio.preload("ogg/button.ogg");
    audio.end();
    const auto& c = audio.calls();
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0].op, Op::Play);
    EXPECT_EQ(c[0].path, "ogg/bgm.ogg");
    EXPECT_TRUE(c[0].loop);
    EXPECT_FLOAT_EQ(c[0].volume, 0.5f);
    EXPECT_EQ(c[0].id, a);
    EXPECT_FALSE(c[1].loop);
    // Leaving out the last two arguments means one pass at full volume.
    EXPECT_FLOAT_EQ(c[1].volume, 1.f);
    EXPECT_EQ(c[2].op, Op::Stop);
    EXPECT_EQ(c[2].id, a);
    EXPECT_EQ(c[3].op, Op::PauseAll);
    EXPECT_EQ(c[4].op, Op::ResumeAll);
    EXPECT_EQ(c[5].op, Op::Preload);
    EXPECT_EQ(c[5].path, "ogg/button.ogg");
    EXPECT_EQ(c[6].op, Op::End);
    audio.clearCalls();
    EXPECT_TRUE(audio.calls().empty());
}

TEST(Audio, ForwardsToTheBackendAndRecordsItsIds) {
    std::vector<std::string> log;
    eng::Audio audio;
    audio.setBackend(std::make_unique<FakeBackend>(&log));
    const int id = audio.play2d("ogg/jump.ogg", false, 0.25f);
    audio.stop(id);
    audio.pauseAll();
    audio.resumeAll();
    audio.preload("ogg/x.ogg");
    audio.end();
    // std::to_string prints a float with six decimals, so 0.25 appears as 0.250000.
    EXPECT_EQ(log, (std::vector<std::string>{"play ogg/jump.ogg once 0.250000", "stop 101", "pause",
                                             "resume", "preload ogg/x.ogg", "end"}));
    EXPECT_EQ(id, 101);
    EXPECT_EQ(audio.calls()[0].id, 101);
    EXPECT_EQ(audio.calls().size(), 6u);
}

TEST(Audio, RecordLimitDropsTheOldestCalls) {
    eng::Audio audio;
    audio.setRecordLimit(3);
    // Five calls against a limit of three push out numbers 0 and 1, which leaves 2 at the front
    // and 4 at the back.
    for (int i = 0; i < 5; ++i) audio.preload("ogg/" + std::to_string(i) + ".ogg");
    ASSERT_EQ(audio.calls().size(), 3u);
    EXPECT_EQ(audio.calls().front().path, "ogg/2.ogg");
    EXPECT_EQ(audio.calls().back().path, "ogg/4.ogg");
    // Zero means no limit rather than no records: the three kept calls stay and 5000 more are
    // added, giving 5003.
    audio.setRecordLimit(0);
    for (int i = 0; i < 5000; ++i) audio.pauseAll();
    EXPECT_EQ(audio.calls().size(), 5003u);
}

}  // namespace
}  // namespace tvx::test
