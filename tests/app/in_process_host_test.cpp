// The in-process transport: lookup by name and signature together, handlers
// that call back in, and use from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/host_transport.h"

namespace tarvex {
namespace {

// Takes no notice of its arguments, so one function can stand behind signatures with and without
// parameters.
HostValue yes(std::span<const HostArg>) {
    return true;
}

TEST(InProcessHost, FindsAMethodOnlyUnderItsOwnSignature) {
    InProcessHost host;
    host.define("isAlreadyInstalled", "(Ljava/lang/String;)Z", yes);
    EXPECT_TRUE(host.has("isAlreadyInstalled", "(Ljava/lang/String;)Z"));
    EXPECT_FALSE(host.has("isAlreadyInstalled", "()Z"));
    // in_place_type names the alternative to build, so the choice does not hang on how a string
    // literal would convert. The calls below view this one local as a span of length 1.
    const HostArg id(std::in_place_type<const char*>, "com.x.y");
    EXPECT_EQ(host.callBool("isAlreadyInstalled", "(Ljava/lang/String;)Z", {&id, 1}), true);
    // The empty optional keeps "no such method" apart from a method that answered false.
    EXPECT_EQ(host.callBool("isAlreadyInstalled", "()Z", {}), std::nullopt);

    host.remove("isAlreadyInstalled", "(Ljava/lang/String;)Z");
    EXPECT_FALSE(host.has("isAlreadyInstalled", "(Ljava/lang/String;)Z"));
    EXPECT_EQ(host.callBool("isAlreadyInstalled", "(Ljava/lang/String;)Z", {&id, 1}), std::nullopt);
}

TEST(InProcessHost, TellsAFoundVoidMethodAndANullTextFromMissingOnes) {
    InProcessHost host;
    host.define("exitApp", "()V", [](auto) { return HostValue(); });
    // Two optionals are nested here: the outer one from callString says whether the method was
    // found, the inner one whether its text was null.
    host.define("getUserCountry", "()Ljava/lang/String;",
                [](auto) { return HostValue(std::optional<std::string>()); });
    EXPECT_TRUE(host.callVoid("exitApp", "()V", {}));
    EXPECT_FALSE(host.callVoid("showLeaderBoard", "()V", {}));
    const auto country = host.callString("getUserCountry", "()Ljava/lang/String;", {});
    ASSERT_TRUE(country.has_value()) << "the method exists";
    EXPECT_FALSE(country->has_value()) << "and answered null";
}

TEST(InProcessHost, AHandlerMayCallTheHostAgainAndDefineMethods) {
    InProcessHost host;
    host.define("canShowRewardAd", "()Z", yes);
    // The handler runs inside callVoid and enters the same host again. A host that held a plain
    // mutex while running handlers would hang here.
    host.define("showRewardAd", "()V", [&host](auto) {
        const bool can = host.callBool("canShowRewardAd", "()Z", {}).value_or(false);
        host.define("retryLoadRewardAd", "()V", [](auto) { return HostValue(); });
        // Only a nested true gives the empty value that a ()V method answers with, so the outer
        // result depends on the inner call.
        return can ? HostValue() : HostValue(false);
    });
    EXPECT_TRUE(host.callVoid("showRewardAd", "()V", {}));
    EXPECT_TRUE(host.has("retryLoadRewardAd", "()V"));
}

TEST(InProcessHost, ServesSeveralThreadsWhileMethodsComeAndGo) {
    InProcessHost host;
    std::atomic<int> served{0};
    host.define("canShowRewardAd", "()Z", [&served](auto) {
        ++served;
        return HostValue(true);
    });
    constexpr int kThreads = 4, kRounds = 2000;
    std::atomic<int> answeredTrue{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t) {
        callers.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                if (host.callBool("canShowRewardAd", "()Z", {}) == true) ++answeredTrue;
                // The result is ignored because the main thread may have the method defined or
                // removed at this moment.
                host.callVoid("showRewardAd", "()V", {});
            }
        });
    }
    for (int i = 0; i < kRounds; ++i) {
        host.define("showRewardAd", "()V", [](auto) { return HostValue(); });
        host.remove("showRewardAd", "()V");
    }
    // Joining comes before the totals are read: 4 threads times 2000 rounds, so 8000 in both
    // counters.
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(answeredTrue.load(), kThreads * kRounds);
    EXPECT_EQ(served.load(), kThreads * kRounds);
}

}  // namespace
}  // namespace tarvex
