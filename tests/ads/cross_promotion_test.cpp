/*
 * Checks the list of promoted apps that the helper builds: its size and row layout, its
 * differences between platforms, the lookup of names, and its agreement with the packaged
 * catalogue and strings files. A row holds five texts: icon file, shown name, package, launch key
 * and store id. The target platform is state shared by the tests, so those that depend on it set
 * it first and the fixture puts it back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "engine/application.h"
#include "services/helper.h"
#include "services/strings_reader.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

// One app name defined; the rest of the catalogue's names are missing.
const auto* const kStrings = ::testing::AddGlobalTestEnvironment(
    new test::StringsEnvironment("\"Sky_Hop\" = \"Sky Hop!\";\n"));

class CrossPromotionTest : public ::testing::Test {
protected:
    // Restoring in the destructor also covers a test that a failed ASSERT leaves early, so a
    // Desktop setting does not carry over into the next test.
    ~CrossPromotionTest() override { eng::setTargetPlatform(eng::Platform::Android); }
};

bool endsWith(const std::string& text, const std::string& tail) {
    // The size test has to come first: with a tail longer than the text the subtraction would wrap
    // round and compare() would throw.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(CrossPromotionTest, AndroidCatalogueHas23RowsOfFiveTexts) {
    eng::setTargetPlatform(eng::Platform::Android);
    const auto rows = Helper::getIconInfos();
    ASSERT_EQ(rows.size(), 23u);
    std::set<std::string> launchKeys;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 5u);
        EXPECT_TRUE(row[0].starts_with("link_") && endsWith(row[0], ".png")) << row[0];
        EXPECT_TRUE(row[2].starts_with("com.velmorak.")) << row[2];
        EXPECT_FALSE(row[3].empty());
        EXPECT_EQ(row[4].find_first_not_of("0123456789"), std::string::npos) << row[4];
        launchKeys.insert(row[3]);
    }
    // The set drops duplicates, so equal sizes mean that no two rows share a launch key.
    EXPECT_EQ(launchKeys.size(), rows.size()) << "each app needs its own played flag";
}

TEST_F(CrossPromotionTest, OtherPlatformsInsertTwoRowsAfterTheFirst21) {
    eng::setTargetPlatform(eng::Platform::Android);
    const auto android = Helper::getIconInfos();
    eng::setTargetPlatform(eng::Platform::Desktop);
    const auto other = Helper::getIconInfos();
    ASSERT_EQ(other.size(), 25u);
    // Rows 0 to 20 are the same on both platforms. The two extra rows take places 21 and 22, which
    // moves Android's last two to 23 and 24.
    for (std::size_t i = 0; i < 21; ++i) EXPECT_EQ(other[i], android[i]) << i;
    EXPECT_EQ(other[23], android[21]);
    EXPECT_EQ(other[24], android[22]);
    for (std::size_t i : {21u, 22u}) {
        for (const auto& row : android) EXPECT_NE(other[i][3], row[3]);
    }
}

TEST_F(CrossPromotionTest, EveryCallBuildsItsOwnCopy) {
    auto first = Helper::getIconInfos();
    const auto second = Helper::getIconInfos();
    EXPECT_EQ(first, second);
    // If the rows were shared between calls, this edit and the removal below would show up in the
    // third list.
    first[0][1] = "changed";
    first.pop_back();
    EXPECT_EQ(Helper::getIconInfos(), second);
}

TEST_F(CrossPromotionTest, NamesAreLookedUpAndMissingKeysShowThemselves) {
    const auto rows = Helper::getIconInfos();
    EXPECT_EQ(rows[0][1], "Sky Hop!");
    EXPECT_EQ(rows[1][1], "Neon_Maze");
}

// The packaged icons are drawn from the art's catalogue table; the game's
// rows must name the same files, packages, launch keys and store ids, and the
// strings files must carry every name key.
TEST_F(CrossPromotionTest, MatchesThePackagedCatalogueAndStrings) {
    std::ifstream table(TARVEX_SOURCE_ASSETS "/catalogue.tsv");
    ASSERT_TRUE(table) << "catalogue.tsv not found";
    std::vector<std::vector<std::string>> listed;  // in group order
    std::vector<std::vector<std::string>> groups[3];
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        // Fields are split at white space, so none can contain a space, and fields missing at the
        // end of a line stay empty. The sixth names the group and is removed once it has been
        // used, which leaves the five texts of a row.
        std::vector<std::string> row(6);
        for (auto& field : row) fields >> field;
        // Any word other than "common" and "ios" falls into the last group. Joined in the order 0,
        // 1, 2, the groups give the row order expected on Desktop.
        const int group = row[5] == "common" ? 0 : row[5] == "ios" ? 1 : 2;
        row.pop_back();
        groups[group].push_back(row);
    }
    for (const auto& group : groups) listed.insert(listed.end(), group.begin(), group.end());

    // Desktop has the longer list, extra rows included, so one pass covers the whole table.
    eng::setTargetPlatform(eng::Platform::Desktop);
    const auto rows = Helper::getIconInfos();
    ASSERT_EQ(rows.size(), listed.size());
    const auto readFile = [](const char* name) {
        // A file that cannot be opened reads as empty text, and the key checks below then fail.
        std::ifstream in(std::string(TARVEX_SOURCE_ASSETS "/strings/") + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const StringMap en = readStrings(readFile("Localized_en"));
    const StringMap ja = readStrings(readFile("Localized_ja"));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(listed[i][0]);
        EXPECT_EQ(rows[i][0], listed[i][0]);
        EXPECT_EQ(rows[i][2], listed[i][2]);
        EXPECT_EQ(rows[i][3], listed[i][3]);
        EXPECT_EQ(rows[i][4], listed[i][4]);
        // Only "Sky_Hop" is in this executable's table: the others show their key.
        if (listed[i][1] != "Sky_Hop") {
            EXPECT_EQ(rows[i][1], listed[i][1]);
        }
        EXPECT_TRUE(en.contains(listed[i][1]));
        EXPECT_TRUE(ja.contains(listed[i][1]));
    }
}

TEST(FixedAddresses, PathsAndIdentifiers) {
    EXPECT_TRUE(endsWith(Helper::getRecommendedAppURL(), "/app/"));
    EXPECT_TRUE(Helper::getRecommendedAppURL().starts_with("https://"));
    EXPECT_TRUE(endsWith(Helper::getShareURL(), "/share/?name=tarvex"));
    EXPECT_EQ(Helper::getShareURL(), Helper::getShareURL()) << "fixed text, not a fresh copy";
    // Cutting "/app/" off leaves the common site, which shows that both addresses share it without
    // spelling it out here.
    const std::string site = Helper::getRecommendedAppURL().substr(
        0, Helper::getRecommendedAppURL().size() - std::string("/app/").size());
    EXPECT_EQ(std::string(Helper::getShareURL()), site + "/share/?name=tarvex");
    EXPECT_STREQ(Helper::getAppStoreId(), "com.velmorak.tarvex");
    const std::string mail = Helper::getMailAddress();
    EXPECT_NE(mail.find('@'), std::string::npos);
}

}  // namespace
}  // namespace tarvex
