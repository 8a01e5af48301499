/*
 * Checks parseSessionSettings from both sides: accepted text must give exactly the values written
 * in it and leave unnamed settings unset, while refused text must give an empty result and a
 * reason in the string passed by pointer. A refused row pairs one input with a fragment of that
 * reason, so the rest of its wording may change.
 */
#include "phone/session_settings.h"

#include <gtest/gtest.h>

namespace tarvex::phone {
namespace {

TEST(SessionSettings, ReadsWhatATestOrReplaySets) {
    std::string why;
    const auto none = parseSessionSettings("  ", &why);
    ASSERT_TRUE(none) << why;
    EXPECT_FALSE(none->seed || none->clock || none->fixedStep);

    // The seed is 2^64 - 1, the largest unsigned 64-bit value, and the tab has to separate
    // settings just as the space does.
    const auto all =
        parseSessionSettings("seed=18446744073709551615 clock=1700000000\tstep=0.016666668", &why);
    ASSERT_TRUE(all) << why;
    EXPECT_EQ(all->seed, 18446744073709551615ull);
    EXPECT_EQ(all->clock, 1700000000);
    EXPECT_EQ(all->fixedStep, 1.0f / 60.0f) << "the desktop's own frame time, to the bit";
}

TEST(SessionSettings, RefusesWhatDoesNotReadWhole) {
    const std::pair<const char*, const char*> cases[] = {
        {"seed=", "unsigned integer"},    {"seed=-1", "unsigned integer"},
        {"seed=12x", "unsigned integer"}, {"clock=-5", "whole seconds"},
        {"clock=1.5", "whole seconds"},   {"step=0", "more than 0"},
        {"step=1.5", "more than 0"},      {"step=nan", "more than 0"},
        {"seed=1 seed=2", "twice"},       {"fps=60", "unknown setting"},
        {"seed", "not key=value"},
    };
    for (const auto& [text, reason] : cases) {
        std::string why;
        EXPECT_FALSE(parseSessionSettings(text, &why)) << text;
        EXPECT_NE(why.find(reason), std::string::npos) << text << ": " << why;
    }
}

}  // namespace
}  // namespace tarvex::phone
