/*
 * Answers questions about a power-up from its item number: rank key, picture, price and
 * description. An item's name serves both as the key its rank is stored under and as the stem of
 * its text keys. Temporary lives have one price and a cap of 999; the other items climb through
 * four priced levels.
 */
#include <array>

#include "services/helper.h"
#include "services/localized_string.h"
#include "services/saved_bounds.h"
#include "services/saved_state.h"
#include "services/text_format.h"

using namespace tarvex;

namespace {

constexpr int kItemCount = 8;
constexpr int kPermanentLife = 6;
constexpr int kTempLife = 7;

struct PowerUp {
    const char* name;  // also its rank key
    const char* picture;
};

// The position is the item number, so kPermanentLife and kTempLife must keep pointing at their
// rows.
constexpr std::array<PowerUp, kItemCount> kPowerUps = {{
    {"coinlevel", "coinlevel.png"},
    {"muchcoin", "muchcoin.png"},
    {"nohole", "nohole.png"},
    {"wing", "wing.png"},
    {"invincible", "invincible.png"},
    {"startdash", "startdash.png"},
    {"permanentlife", "heart.png"},
    {"templife", "heart.png"},
}};

constexpr char kUnknownItemName[] = "notfound";
constexpr char kUnknownItemPicture[] = "item_plate.png";

constexpr int kLevelCount = 4;  // ranks 0..3 can still buy a level
constexpr int kMaxLevel = 4;
constexpr int kMaxTempLives = 999;
constexpr int kTempLifePrice = 300;
constexpr std::array<int, kLevelCount> kLevelPrices = {50, 500, 5000, 30000};
constexpr std::array<int, kLevelCount> kPermanentLifePrices = {30000, 100000, 500000, 2000000};

bool isItem(int item) {
    return item >= 0 && item < kItemCount;
}

}  // namespace

std::string Helper::getRankString(int item) {
    return isItem(item) ? kPowerUps[item].name : kUnknownItemName;
}

int Helper::getRank(int item) {
    // A rank sizes the run's hearts and the shop's bars: it never leaves the
    // catalogue's range, whatever the store holds.
    return readIntInRange(getRankString(item), 0, 0, getItemMaxRank(item));
}

void Helper::setRank(int item, int rank) {
    writeInt(getRankString(item), rank);
}

int Helper::getItemMaxRank(int item) {
    return item == kTempLife ? kMaxTempLives : kMaxLevel;
}

int Helper::getItemPrice(int item, int rank) {
    if (item == kTempLife) return kTempLifePrice;
    // As unsigned, a negative rank turns huge, so one comparison keeps both -1 and 4 from indexing
    // the price arrays.
    const bool canBuyLevel = static_cast<unsigned>(rank) < kLevelCount;
    if (!canBuyLevel) return 0;
    return item == kPermanentLife ? kPermanentLifePrices[rank] : kLevelPrices[rank];
}

std::string Helper::getItemImageName(int item) {
    return isItem(item) ? kPowerUps[item].picture : kUnknownItemPicture;
}

std::string Helper::getItemDesc(int item, int rank) {
    // Temporary lives go first because their rank may pass 4, which the next test would take for
    // sold out.
    if (item == kTempLife) return LocalizedString("templife_1", "");
    if (rank >= kLevelCount) return LocalizedString("no_more_powerup", "");
    if (!isItem(item) || rank < 0) return "";
    // The description tells what the next purchase gives: level rank + 1.
    const std::string key = formatText("%s_%d", kPowerUps[item].name, rank + 1);
    // A missing text answers with key's own buffer, which the std::string result copies before key
    // is destroyed. Item 0 at rank 2 asks for "coinlevel_3".
    return LocalizedString(key.c_str(), "");
}
