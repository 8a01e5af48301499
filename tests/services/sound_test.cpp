/*
 * Checks what Helper asks of the audio engine, and what it saves, as music, effects, mute switches
 * and pauses are used. The engine logs its calls, and each test acts through Helper, then compares
 * the log by operation, file, loop flag or volume. Starting music also saves a play id in
 * "current_sid" and a track number in "current_bgm", and both outlive the log. The log grows with
 * each call, so a test clears it before the step it wants to judge.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/store.h"
#include "services/helper.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

using Op = eng::AudioCall::Op;

class SoundTest : public test::ServiceTest {
protected:
    // The audio engine is process-wide and this runs after the base constructor, so calls left by
    // earlier tests or by the harness setup cannot upset the exact counts.
    SoundTest() { eng::Audio::get().clearCalls(); }
    const std::vector<eng::AudioCall>& calls() const { return eng::Audio::get().calls(); }
    void clear() { eng::Audio::get().clearCalls(); }
    // The fallback -99 is a value no test expects, so a missing key fails instead of passing as
    // the -1 or 0 that stopBGM() saves.
    int saved(const char* key) const { return eng::Store::get().getIntegerForKey(key, -99); }
};

TEST_F(SoundTest, MenuMusicStartsLoopingAndIsRecorded) {
    Helper::playMenuBGM();
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].op, Op::Play);
    EXPECT_EQ(calls()[0].path, "ogg/menu.ogg");
    EXPECT_TRUE(calls()[0].loop);
    EXPECT_FLOAT_EQ(calls()[0].volume, 1.f);
    EXPECT_EQ(saved("current_sid"), calls()[0].id);
    EXPECT_EQ(saved("current_bgm"), 2);
}

TEST_F(SoundTest, CurrentMusicIsOnlyResumed) {
    Helper::playMenuBGM();
    clear();
    Helper::playMenuBGM();
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].op, Op::ResumeAll);
}

TEST_F(SoundTest, OtherMusicStopsTheTrackPlaying) {
    Helper::playMenuBGM();
    // Copied out before clear() empties the log; the Stop must carry the id of the first Play.
    const int menuId = calls()[0].id;
    clear();
    Helper::playGameBGM();
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].op, Op::Stop);
    EXPECT_EQ(calls()[0].id, menuId);
    EXPECT_EQ(calls()[1].op, Op::Play);
    EXPECT_EQ(calls()[1].path, "ogg/soundloop_hm.ogg");
    EXPECT_TRUE(calls()[1].loop);
    EXPECT_EQ(saved("current_sid"), calls()[1].id);
    EXPECT_EQ(saved("current_bgm"), 1);
}

TEST_F(SoundTest, MutedMusicIsNeitherPlayedNorRecorded) {
    Helper::setMuteMe(true);
    Helper::playMenuBGM();
    EXPECT_TRUE(calls().empty());
    // The key must be absent: a recorded 2 would make the menu music count as current, and the
    // call after unmuting would only resume, not play.
    EXPECT_EQ(eng::Store::get().find("current_bgm"), std::nullopt);
    Helper::setMuteMe(false);
    Helper::playMenuBGM();
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].op, Op::Play);
}

TEST_F(SoundTest, StopForgetsTheMusic) {
    Helper::playMenuBGM();
    const int id = calls()[0].id;
    clear();
    Helper::stopBGM();
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].op, Op::Stop);
    EXPECT_EQ(calls()[0].id, id);
    EXPECT_EQ(saved("current_sid"), -1);
    EXPECT_EQ(saved("current_bgm"), 0);
    clear();
    Helper::stopBGM();  // nothing playing: no negative id reaches the engine
    EXPECT_TRUE(calls().empty());
}

TEST_F(SoundTest, FreshStoreHasNoTrackToStop) {
    // "current_sid" defaults to -1, so the first music stops nothing.
    Helper::playGameBGM();
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].op, Op::Play);
}

TEST_F(SoundTest, PauseAlwaysResumeUnlessMusicMuted) {
    Helper::setMuteMe(true);
    Helper::pauseAllSound();
    Helper::resumeAllSound();
    // One entry for two calls: the pause went through despite the mute, the resume did not.
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].op, Op::PauseAll);
    clear();
    Helper::setMuteMe(false);
    Helper::resumeAllSound();
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].op, Op::ResumeAll);
}

TEST_F(SoundTest, EachEffectPlaysItsFileOnce) {
    const std::pair<std::function<void()>, const char*> effects[] = {
        {Helper::playJump1, "ogg/jump02.ogg"},        {Helper::playGravity, "ogg/speedmove.ogg"},
        {Helper::playSpeedup, "ogg/speedup.ogg"},     {Helper::playCoin, "ogg/coin.ogg"},
        {Helper::playStar, "ogg/getstar.ogg"},        {Helper::playDead, "ogg/dead.ogg"},
        {Helper::playCountdown, "ogg/countdown.ogg"}, {Helper::playCountdownend, "ogg/runaway.ogg"},
        {Helper::playButton, "ogg/button.ogg"},       {Helper::playCasher, "ogg/casher.ogg"},
        {Helper::playDamage, "ogg/damage.ogg"},       {Helper::playSelect, "ogg/select.ogg"},
    };
    for (const auto& [play, path] : effects) {
        clear();
        play();
        // The exact count also shows that an effect stops no music; the path names the failing
        // effect.
        ASSERT_EQ(calls().size(), 1u) << path;
        EXPECT_EQ(calls()[0].op, Op::Play);
        EXPECT_EQ(calls()[0].path, path);
        EXPECT_FALSE(calls()[0].loop);
        EXPECT_FLOAT_EQ(calls()[0].volume, 1.f);
    }
}

TEST_F(SoundTest, MutedEffectsPlayNothingButMusicStillPlays) {
    Helper::setMuteSe(true);
    Helper::playButton();
    EXPECT_TRUE(calls().empty());
    // The two mute switches are independent, so the single call counted here is the music's.
    Helper::playMenuBGM();
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(SoundTest, PreloadsTheTwelveEffectsInOrder) {
    Helper::prepareAllSE();
    // Compared as a whole, so order counts; the paths match the table in
    // EachEffectPlaysItsFileOnce, and a new effect belongs in both.
    const std::vector<std::string> expected = {
        "ogg/jump02.ogg",  "ogg/speedmove.ogg", "ogg/speedup.ogg",   "ogg/coin.ogg",
        "ogg/getstar.ogg", "ogg/dead.ogg",      "ogg/countdown.ogg", "ogg/runaway.ogg",
        "ogg/button.ogg",  "ogg/casher.ogg",    "ogg/damage.ogg",    "ogg/select.ogg"};
    std::vector<std::string> preloaded;
    for (const auto& call : calls()) {
        EXPECT_EQ(call.op, Op::Preload);
        preloaded.emplace_back(call.path);
    }
    EXPECT_EQ(preloaded, expected);
}

}  // namespace
}  // namespace tarvex
