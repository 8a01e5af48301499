/*
 * Supplies the cross-promotion catalogue and the addresses under which the game refers to itself
 * and its maker. The catalogue is assembled afresh on each call from three constant tables:
 * appendRows turns each record into a row of strings, resolving the display name on the way. Which
 * tables take part depends on the platform asked for at run time, and table order becomes row
 * order. The remaining functions share no state with the catalogue and differ mainly in how long
 * the text they return stays valid.
 */
#include "ads/maker_site.h"
#include "engine/application.h"
#include "services/helper.h"
#include "services/localized_string.h"

namespace {

// One catalogue row as written here; the display name is looked up when the
// catalogue is built.
struct PromotedApp {
    const char* icon;
    // A key for LocalizedString, not text to show.
    const char* nameKey;
    const char* packageName;
    // Kept apart from the package name because the two often differ: "skyhopgame1" goes with
    // "com.velmorak.skyhop", while Pocket_Farm uses its package name for both.
    const char* launchKey;
    const char* appStoreId;
};

// These 21 rows come first on each platform; with kNewest, Android gets 23 rows and other
// platforms 25.
constexpr PromotedApp kEveryPlatform[] = {
    {"link_skyhop.png", "Sky_Hop", "com.velmorak.skyhop", "skyhopgame1", "1458201931"},
    {"link_neonmaze.png", "Neon_Maze", "com.velmorak.neonmaze", "neonmaze", "1458201947"},
    {"link_pocketfarm.png", "Pocket_Farm", "com.velmorak.pocketfarm", "com.velmorak.pocketfarm",
     "1461033025"},
    {"link_deepdiver.png", "Deep_Diver", "com.velmorak.deepdiver", "deepdiver2", "1463310788"},
    {"link_cubestack.png", "Cube_Stack", "com.velmorak.cubestack", "cubestack", "1467120555"},
    {"link_moonracer.png", "Moon_Racer", "com.velmorak.moonracer", "moonracer", "1470231806"},
    {"link_tinyaquarium.png", "Tiny_Aquarium", "com.velmorak.tinyaquarium",
     "com.velmorak.tinyaquarium", "1472908141"},
    {"link_ninjaleap.png", "Ninja_Leap", "com.velmorak.ninjaleap", "ninjaleap", "1475519372"},
    {"link_candypop.png", "Candy_Pop", "com.velmorak.candypop", "candypop", "1478800463"},
    {"link_rocketkid.png", "Rocket_Kid", "com.velmorak.rocketkid", "rocketkid", "1480112784"},
    {"link_golfisland.png", "Golf_Island", "com.velmorak.golfisland", "golfisland", "1483427019"},
    {"link_catcafe.png", "Cat_Cafe", "com.velmorak.catcafe", "com.velmorak.catcafe", "1486605550"},
    {"link_wordtrain.png", "Word_Train", "com.velmorak.wordtrain", "wordtrain", "1489730261"},
    {"link_minidungeon.png", "Mini_Dungeon", "com.velmorak.minidungeon", "minidungeon",
     "1492018872"},
    {"link_tapchef.png", "Tap_Chef", "com.velmorak.tapchef", "tapchef", "1495346603"},
    {"link_snowslide.png", "Snow_Slide", "com.velmorak.snowslide", "snowslide", "1498771214"},
    {"link_busybee.png", "Busy_Bee", "com.velmorak.busybee", "busybee", "1501234435"},
    {"link_railswitch.png", "Rail_Switch", "com.velmorak.railswitch", "railswitch", "1503987676"},
    {"link_starcatcher.png", "Star_Catcher", "com.velmorak.starcatcher", "starcatcher",
     "1506450997"},
    {"link_numberdrop.png", "Number_Drop", "com.velmorak.numberdrop", "com.velmorak.numberdrop",
     "1509612238"},
    {"link_ghostmanor.png", "Ghost_Manor", "com.velmorak.ghostmanor", "ghostmanor", "1512880169"},
};

// Published everywhere except on Android.
constexpr PromotedApp kNotOnAndroid[] = {
    {"link_zenpinball.png", "Zen_Pinball", "com.velmorak.zenpinball", "zenpinball", "1515043870"},
    {"link_planetpuzzle.png", "Planet_Puzzle", "com.velmorak.planetpuzzle", "planetpuzzle",
     "1518366121"},
};

// Appended last whatever the platform, so these rows end the catalogue.
constexpr PromotedApp kNewest[] = {
    {"link_towerbuilder.png", "Tower_Builder", "com.velmorak.towerbuilder", "towerbuilder",
     "1521709562"},
    {"link_paperplane.png", "Paper_Plane", "com.velmorak.paperplane", "paperplane", "1524950303"},
};

constexpr char kAppStoreId[] = "com.velmorak.tarvex";

// N is deduced from the table, so a row added to a table is picked up without a count to maintain.
template <std::size_t N>
void appendRows(std::vector<std::vector<std::string>>& rows, const PromotedApp (&apps)[N]) {
    for (const PromotedApp& app : apps) {
        // The order here is the contract with readers, who get plain strings without field names:
        // 0 icon, 1 translated name, 2 package name, 3 launch key, 4 store id.
        rows.push_back({app.icon, LocalizedString(app.nameKey, ""), app.packageName, app.launchKey,
                        app.appStoreId});
    }
}

}  // namespace

std::vector<std::vector<std::string>> Helper::getIconInfos() {
    std::vector<std::vector<std::string>> rows;
    appendRows(rows, kEveryPlatform);
    if (eng::targetPlatform() != eng::Platform::Android) appendRows(rows, kNotOnAndroid);
    appendRows(rows, kNewest);
    return rows;
}

// Returned by value, so a caller that passes on c_str() must keep the string alive meanwhile.
std::string Helper::getRecommendedAppURL() {
    return tarvex::makerSiteURL(tarvex::kAppPagePath);
}

const char* Helper::getShareURL() {
    // Static because the caller receives a bare pointer: a local string would be destroyed on
    // return and leave it dangling. It is built once, at the first call.
    static const std::string url = tarvex::makerSiteURL(tarvex::kSharePath);
    return url.c_str();
}

const char* Helper::getAppStoreId() {
    return kAppStoreId;
}

const char* Helper::getMailAddress() {
    return tarvex::kSupportMail;
}
