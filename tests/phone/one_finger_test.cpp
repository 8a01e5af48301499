#include "phone/one_finger.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tarvex::phone {
namespace {

constexpr int kDown = 0, kUp = 1, kMove = 2, kCancel = 3, kPointerDown = 5, kPointerUp = 6;
constexpr int kHoverMove = 7;

struct Step {
    int action;
    int pointer;
    std::optional<TouchPhase> seen;
};

TEST(OneFinger, TheGameSeesTheFirstFingerOnly) {
    const std::vector<std::vector<Step>> gestures = {
        // one finger, start to end
        {{kDown, 0, TouchPhase::Down}, {kMove, 0, TouchPhase::Move}, {kUp, 0, TouchPhase::Up}},
        // a second finger comes and goes while the first is held
        {{kDown, 0, TouchPhase::Down},
         {kPointerDown, 1, std::nullopt},
         {kMove, 1, std::nullopt},
         {kPointerUp, 1, std::nullopt},
         {kMove, 0, TouchPhase::Move},
         {kUp, 0, TouchPhase::Up}},
        // the first lifts before the second: the second never reaches the game
        {{kDown, 0, TouchPhase::Down},
         {kPointerDown, 1, std::nullopt},
         {kPointerUp, 0, TouchPhase::Up},
         {kMove, 1, std::nullopt},
         {kUp, 1, std::nullopt},
         {kDown, 2, TouchPhase::Down}},
        // a cancel ends the held finger, whichever pointer the phone names
        {{kDown, 3, TouchPhase::Down},
         {kCancel, 0, TouchPhase::Cancel},
         {kMove, 3, std::nullopt},
         {kCancel, 3, std::nullopt}},
        // strays: moves and lifts with nothing held, codes that are not touches
        {{kMove, 0, std::nullopt},
         {kUp, 0, std::nullopt},
         {kHoverMove, 0, std::nullopt},
         {-1, 0, std::nullopt}},
    };
    for (std::size_t g = 0; g < gestures.size(); ++g) {
        OneFinger finger;
        for (std::size_t i = 0; i < gestures[g].size(); ++i) {
            const Step& s = gestures[g][i];
            EXPECT_EQ(finger.accept(s.action, s.pointer), s.seen)
                << "gesture " << g << " step " << i;
        }
    }
}

}  // namespace
}  // namespace tarvex::phone
