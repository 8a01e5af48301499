// The bridge operations against the in-process host: which method each one
// calls with which arguments, what it hands back, and what it falls back to.
#include "bridge_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "app/app_platform.h"
#include "app/host_methods.h"
#include "harness/harness.h"

namespace tarvex::test {
namespace {

// Returns a pointer into kHostMethods itself, or nullptr for an unknown name, which callers must
// check.
const HostMethod* tableRow(const std::string& name) {
    auto it = std::find_if(kHostMethods.begin(), kHostMethods.end(),
                           [&](const HostMethod& m) { return name == m.name; });
    return it == kHostMethods.end() ? nullptr : &*it;
}

// Runs every row against a host that answers the whole table, so a fallback appearing for a row
// with a host call means that the answer was lost on the way.
TEST(BridgeOps, EachOperationCallsItsMethodWithItsArgumentsAndPassesTheAnswerOn) {
    tvx::test::Harness h;
    RecordingHost host;
    answerByRule(host);
    for (const BridgeOp& op : bridgeOps()) {
        SCOPED_TRACE(op.op);
        const HostValue result = op.run();
        // Taken once per row, because the comparison below expects this operation's line and
        // nothing left from earlier rows.
        const std::vector<std::string> calls = host.takeLines();
        // These rows must give their fallback even though the host would answer.
        if (op.hostCall.empty()) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(result, op.whenMissing) << describe(result);
            continue;
        }
        // Comparing whole vectors also catches a call made twice or an extra one beside it.
        EXPECT_EQ(calls, std::vector<std::string>{op.hostCall});
        const HostMethod* method = tableRow(methodOf(op.hostCall));
        // Has to be an ASSERT, since the pointer is dereferenced next.
        ASSERT_NE(method, nullptr);
        EXPECT_EQ(result, recordingAnswer(*method)) << describe(result);
    }
}

// Compares sets, so it fails both for a table method no row uses and for a row naming a method
// outside the table. Duplicates collapse: toWebsite and toHomepage both contribute toWebsite.
TEST(BridgeOps, EveryMethodOfTheTableIsCalledBySomeOperation) {
    std::set<std::string> called;
    for (const BridgeOp& op : bridgeOps()) {
        // An empty line would put an empty name into the set, which no table method matches.
        if (!op.hostCall.empty()) called.insert(methodOf(op.hostCall));
    }
    std::set<std::string> table;
    for (const HostMethod& m : kHostMethods) table.insert(m.name);
    EXPECT_EQ(called, table);
}

TEST(BridgeOps, WithoutTheMethodEachOperationGivesItsFallback) {
    tvx::test::Harness h;
    InProcessHost empty;
    // The casts give both entries one type; a braced list in a range-for cannot deduce its element
    // type from InProcessHost* and nullptr.
    for (HostTransport* transport :
         {static_cast<HostTransport*>(&empty), static_cast<HostTransport*>(nullptr)}) {
        SCOPED_TRACE(transport ? "a host without methods" : "no host at all");
        // Lives for one pass of the loop, so each transport is in use for a full run over the
        // rows.
        ScopedTransport use(transport);
        for (const BridgeOp& op : bridgeOps()) {
            SCOPED_TRACE(op.op);
            const HostValue result = op.run();
            EXPECT_EQ(result, op.whenMissing) << describe(result);
        }
    }
}

// Each method is defined under its right name but with another return type: double for float, int
// for boolean, CharSequence for String. The lambdas would return 2.5, true and "JP", so a lookup
// by name alone would show up as a value other than the fallback.
TEST(BridgeOps, AMethodUnderAnotherSignatureCountsAsMissing) {
    tvx::test::Harness h;
    InProcessHost host;
    ScopedTransport use(&host);
    host.define("getScaleFactor", "()D", [](auto) { return HostValue(2.5f); });
    host.define("isAlreadyInstalled", "(Ljava/lang/String;)I",
                [](auto) { return HostValue(true); });
    host.define("getUserCountry", "()Ljava/lang/CharSequence;",
                [](auto) { return HostValue(std::optional<std::string>("JP")); });
    EXPECT_EQ(AppPlatform::getScaleFactor(), 1.f);
    EXPECT_FALSE(AppPlatform::isAlreadyInstalled("com.x.y"));
    EXPECT_EQ(AppPlatform::getUserCountry(), nullptr);
}

// An empty string and a null are separate host answers and must stay separate as pointers too.
TEST(BridgeOps, AnEmptyHostTextIsNotNull) {
    tvx::test::Harness h;
    RecordingHost host;
    host.answer("getUserCountry", std::optional<std::string>(""));
    host.answer("getDeviceName", std::optional<std::string>());
    const char* country = AppPlatform::getUserCountry();
    ASSERT_NE(country, nullptr);
    EXPECT_STREQ(country, "");
    EXPECT_EQ(AppPlatform::getDeviceName(), nullptr);
}

TEST(BridgeOps, HostTextsStayValidTogetherUntilTheFrameEnds) {
    tvx::test::Harness h;
    RecordingHost host;
    host.answer("getUserCountry", std::optional<std::string>("JP"));
    host.answer("getDeviceName", std::optional<std::string>("Pixel 8"));
    host.answer("getOsVersionStr", std::optional<std::string>());
    eng::ReleasePool& pool = eng::ReleasePool::current();
    // A baseline, since the setup may already have left objects in the pool.
    const std::size_t before = pool.size();

    const char* country = AppPlatform::getUserCountry();
    const char* device = AppPlatform::getDeviceName();
    EXPECT_EQ(AppPlatform::getOsVersionStr(), nullptr);
    // A later answer must not overwrite an earlier one within the frame.
    EXPECT_STREQ(country, "JP");
    EXPECT_STREQ(device, "Pixel 8");
    EXPECT_EQ(pool.size(), before + 2) << "one holder per text, none for null";

    // Ends the frame and empties the pool, so country and device must not be read after this. The
    // size falls to zero rather than to the baseline because earlier objects go as well.
    h.step();
    EXPECT_EQ(pool.size(), 0u) << "the holders go with the frame";
}

}  // namespace
}  // namespace tarvex::test
