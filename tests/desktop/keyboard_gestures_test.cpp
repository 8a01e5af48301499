/*
 * Checks the script events that keyGesture makes of a key, a start frame and the screen height.
 * Taps and the back key take one frame; a lane change is a drag over three frames in a row.
 */
#include "desktop/keyboard_gestures.h"

#include <gtest/gtest.h>

namespace tarvex::desktop {
namespace {

using Kind = ScriptEvent::Kind;

struct Step {
    int frame;
    Kind kind;
    eng::Vec2 pos;
    // Positions compare exactly, without a tolerance for rounding.
    bool operator==(const Step&) const = default;
};

std::vector<Step> steps(const std::vector<ScriptEvent>& events) {
    std::vector<Step> out;
    for (const ScriptEvent& e : events) {
        const bool touch = e.kind == Kind::Tap || e.kind == Kind::Down || e.kind == Kind::Move ||
                           e.kind == Kind::Up;
        // An event that is no touch gets a zero position, so whatever its pos holds cannot fail a
        // comparison.
        out.push_back({e.frame, e.kind, touch ? e.pos : eng::Vec2()});
    }
    return out;
}

TEST(KeyboardGestures, KeysBecomeTheTouchesOfAPhonePlayer) {
    const float h = 1136.f;
    EXPECT_EQ(steps(keyGesture(DesktopKey::Back, 10, h)),
              (std::vector<Step>{{10, Kind::KeyBack, {}}}));
    EXPECT_EQ(steps(keyGesture(DesktopKey::Jump, 10, h)),
              (std::vector<Step>{{10, Kind::Tap, {320, 100}}}));
    // y grows upwards, so a lane up drags from 600 to 700 and a lane down from 600 to 500.
    EXPECT_EQ(steps(keyGesture(DesktopKey::LaneUp, 10, h)),
              (std::vector<Step>{{10, Kind::Down, {320, 600}},
                                 {11, Kind::Move, {320, 700}},
                                 {12, Kind::Up, {320, 700}}}));
    EXPECT_EQ(steps(keyGesture(DesktopKey::LaneDown, 10, h)),
              (std::vector<Step>{{10, Kind::Down, {320, 600}},
                                 {11, Kind::Move, {320, 500}},
                                 {12, Kind::Up, {320, 500}}}));
    // The pause tap keeps 50 units below the top edge: 1136 - 50 = 1086, and 1252 - 50 = 1202 on
    // the taller screen.
    EXPECT_EQ(steps(keyGesture(DesktopKey::Pause, 10, h)),
              (std::vector<Step>{{10, Kind::Tap, {50, 1086}}}));
    EXPECT_EQ(steps(keyGesture(DesktopKey::Pause, 0, 1252.f)),
              (std::vector<Step>{{0, Kind::Tap, {50, 1202}}}));
}

}  // namespace
}  // namespace tarvex::desktop
