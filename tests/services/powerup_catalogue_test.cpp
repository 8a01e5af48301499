/*
 * Checks the power-up tables: name, picture, highest rank, price and description for each item
 * number, and the key a rank is saved under. The item name ties them together, serving both as the
 * store key of the rank and as the stem of the description keys, as in "nohole_2". Renaming an
 * item would therefore lose saved ranks and miss its texts. Rows with unknown items and ranks out
 * of range fix the fallback answers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/store.h"
#include "services/helper.h"
#include "services/strings_reader.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

struct ItemRow {
    int item;
    const char* name;
    const char* picture;
    int maxRank;
};

// Items 6 and 7 share a picture but not a name, so their ranks stay apart. Numbers outside 0 to 7
// fall back to "notfound" with the usual highest rank of 4.
constexpr ItemRow kItems[] = {
    {0, "coinlevel", "coinlevel.png", 4},   {1, "muchcoin", "muchcoin.png", 4},
    {2, "nohole", "nohole.png", 4},         {3, "wing", "wing.png", 4},
    {4, "invincible", "invincible.png", 4}, {5, "startdash", "startdash.png", 4},
    {6, "permanentlife", "heart.png", 4},   {7, "templife", "heart.png", 999},
    {8, "notfound", "item_plate.png", 4},   {-1, "notfound", "item_plate.png", 4},
};

TEST(PowerUpCatalogue, NamesPicturesAndHighestRanks) {
    for (const ItemRow& row : kItems) {
        EXPECT_EQ(Helper::getRankString(row.item), row.name) << row.item;
        EXPECT_EQ(Helper::getItemImageName(row.item), row.picture) << row.item;
        EXPECT_EQ(Helper::getItemMaxRank(row.item), row.maxRank) << row.item;
    }
}

struct PriceRow {
    int item;
    int rank;
    int price;
};

// The price is for the step up from the given rank, so rank 4 and negative ranks cost 0. Item 7
// costs 300 at whatever rank is given here, even -5. Unknown items follow the common price ladder:
// item 8 at rank 2 costs 5000.
TEST(PowerUpCatalogue, Prices) {
    const PriceRow rows[] = {
        {0, 0, 50},      {0, 1, 500},   {0, 2, 5000},  {0, 3, 30000},  {0, 4, 0},
        {0, -1, 0},      {5, 3, 30000}, {6, 0, 30000}, {6, 1, 100000}, {6, 2, 500000},
        {6, 3, 2000000}, {6, 4, 0},     {6, -1, 0},    {7, 0, 300},    {7, 998, 300},
        {7, -5, 300},    {8, 2, 5000},  {-3, 0, 50},   {42, 4, 0},
    };
    for (const PriceRow& row : rows) {
        EXPECT_EQ(Helper::getItemPrice(row.item, row.rank), row.price)
            << "item " << row.item << " rank " << row.rank;
    }
}

struct DescRow {
    int item;
    int rank;
    const char* text;
};

// Rank r asks for the text of level r + 1, so item 2 at rank 1 looks up "nohole_2". Item 8 has no
// text at rank 0 yet answers "Fully upgraded" at rank 4: the rank limit applies to unknown items
// too.
TEST(PowerUpCatalogue, DescriptionsOfTheNextLevel) {
    // Texts from the executable's fixture strings file; keys it lacks answer
    // the key itself.
    const DescRow rows[] = {
        {2, 0, "Covers holes"},
        {2, 3, "Covers holes longest"},
        {2, 4, "Fully upgraded"},
        {2, 1, "nohole_2"},
        {0, 0, "Better coins"},
        {6, 3, "Four spare lives"},
        {6, 9, "Fully upgraded"},
        {7, 0, "One spare life"},
        {7, 500, "One spare life"},
        {7, -2, "One spare life"},
        {8, 0, ""},
        {8, 4, "Fully upgraded"},
        {3, -1, ""},
        {4, 2, "invincible_3"},
    };
    for (const DescRow& row : rows) {
        EXPECT_EQ(Helper::getItemDesc(row.item, row.rank), row.text)
            << "item " << row.item << " rank " << row.rank;
    }
}

std::string packagedStrings(const char* name) {
    // A file that cannot be opened gives an empty string and no error, which is why the caller
    // checks that its table is not empty.
    std::ifstream in(std::string(TARVEX_SOURCE_ASSETS "/strings/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PowerUpCatalogue, PackagedStringsCarryEveryDescription) {
    for (const char* file : {"Localized_en", "Localized_ja"}) {
        const StringMap table = readStrings(packagedStrings(file));
        ASSERT_FALSE(table.empty()) << file;
        EXPECT_TRUE(table.contains("no_more_powerup")) << file;
        EXPECT_TRUE(table.contains("templife_1")) << file;
        // Items 0 to 6 need four levels each, 28 keys per file. Item 7 shows one text at every
        // rank, so "templife_1" above is enough.
        for (int item = 0; item < 7; ++item) {
            for (int level = 1; level <= 4; ++level) {
                const std::string key = Helper::getRankString(item) + "_" + std::to_string(level);
                EXPECT_TRUE(table.contains(key)) << file << ": " << key;
            }
        }
    }
}

using PowerUpRanks = test::ServiceTest;

TEST_F(PowerUpRanks, RanksAreSavedUnderTheItemName) {
    Helper::setRank(6, 3);
    Helper::setRank(7, 999);
    EXPECT_EQ(eng::Store::get().getIntegerForKey("permanentlife", -1), 3);
    EXPECT_EQ(eng::Store::get().getIntegerForKey("templife", -1), 999);
    EXPECT_EQ(Helper::getRank(6), 3);
    EXPECT_EQ(Helper::getRank(7), 999);
    eng::Store::get().setIntegerForKey("notfound", 2);
    EXPECT_EQ(Helper::getRank(8), 2);
}

}  // namespace
}  // namespace tarvex
