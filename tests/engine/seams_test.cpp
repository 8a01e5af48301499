/*
 * Checks the engine's sources of random numbers, time and log output, along with its affine and
 * vector maths. The random and clock tests build their own objects, so no state passes between
 * them. The log test works through free functions on a shared list of lines, so it clears that
 * list before and after and turns stderr output back on at the end.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "harness/harness.h"

namespace tvx::test {
namespace {

TEST(Random, SameSeedSameDrawsAndScriptedValuesComeFirst) {
    eng::Random a, b;
    a.seed(42);
    b.seed(42);
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t v = a.next();
        EXPECT_EQ(v, b.next());
        seen.insert(v);
    }
    EXPECT_GT(seen.size(), 95u);  // not stuck on a few values
    b.seed(43);
    a.seed(42);
    EXPECT_NE(a.next(), b.next());

    a.seed(7);
    const std::uint32_t unscripted = a.next();
    a.seed(7);
    a.script({5, 6});
    EXPECT_EQ(a.scriptedLeft(), 2u);
    EXPECT_EQ(a.next(), 5u);
    EXPECT_EQ(a.next(), 6u);
    EXPECT_EQ(a.scriptedLeft(), 0u);
    // Scripted values do not advance the generator.
    EXPECT_EQ(a.next(), unscripted);
    // Scripted values count as draws: 5, 6 and the generated one make 3. The hundred-odd draws
    // made before the last seeding are not included.
    EXPECT_EQ(a.draws(), 3u);
}

TEST(Random, BitsAreRoughlyBalanced) {
    eng::Random r;
    r.seed(1);
    int ones[32] = {};
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) {
        const std::uint32_t v = r.next();
        for (int bit = 0; bit < 32; ++bit) ones[bit] += (v >> bit) & 1u;
    }
    for (int bit = 0; bit < 32; ++bit) {
        // The limits are 1800 and 2200 ones out of 4000. A fair bit has a standard deviation of
        // about 32 here, and the seed is fixed, so the result repeats from run to run.
        EXPECT_GT(ones[bit], kDraws * 45 / 100) << "bit " << bit;
        EXPECT_LT(ones[bit], kDraws * 55 / 100) << "bit " << bit;
    }
}

TEST(Clock, FollowsTheSystemUntilSetThenStaysPut) {
    eng::Clock c;
    EXPECT_FALSE(c.isFixed());
    EXPECT_NEAR(double(c.now()), double(std::time(nullptr)), 2.0);
    c.set(1000);
    EXPECT_TRUE(c.isFixed());
    EXPECT_EQ(c.now(), 1000);
    c.advance(60);
    EXPECT_EQ(c.now(), 1060);
    c.useSystem();
    EXPECT_FALSE(c.isFixed());
}

TEST(Log, KeepsTheLastLinesOldestFirst) {
    eng::setLogToStderr(false);
    eng::clearLogLines();
    for (int i = 0; i < 300; ++i) eng::logLine(std::to_string(i));
    const auto lines = eng::recentLogLines();
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines.front(), "44");
    EXPECT_EQ(lines.back(), "299");
    eng::clearLogLines();
    EXPECT_TRUE(eng::recentLogLines().empty());
    eng::setLogToStderr(true);
}

TEST(Geometry, InverseUndoesTheTransform) {
    // The determinant is 2 * 3 - 0.5 * -1 = 6.5, so an inverse exists.
    const eng::Affine t{2.f, 0.5f, -1.f, 3.f, 10.f, -4.f};
    const eng::Affine id = t * t.inverse();
    EXPECT_NEAR(id.a, 1.f, 1e-6);
    EXPECT_NEAR(id.b, 0.f, 1e-6);
    EXPECT_NEAR(id.c, 0.f, 1e-6);
    EXPECT_NEAR(id.d, 1.f, 1e-6);
    EXPECT_NEAR(id.tx, 0.f, 1e-5);
    EXPECT_NEAR(id.ty, 0.f, 1e-5);
    EXPECT_FLOAT_EQ(eng::Vec2(3, 4).length(), 5.f);
    EXPECT_FLOAT_EQ(eng::Vec2(1, 1).distance(eng::Vec2(4, 5)), 5.f);
}

}  // namespace
}  // namespace tvx::test
