// The store opening files it did not write: any schema, rows of any kind and
// type, damaged pages, torn journals, plain garbage. The input is text:
//
//   SQL lines           run on a fresh database that becomes the store file
//   #!crash             copy the file and its journal while still open, as a
//                       killed process leaves them
//   #!poke OFFSET HEX   overwrite bytes of the file (#!poke-wal: of its WAL)
//   #!truncate SIZE     cut the file
//   #!raw               the rest of the input is the whole file instead
//
// Whatever the file, the store must open with at most one log line, answer
// every read of a wrong kind with the default, keep what it loaded, and hold
// new writes (a text of the input's own bytes among them) across a reopen
// unless it said it is in memory only.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ref.h"
#include "engine/store.h"
#include "fuzz/fuzz_engine.h"
#include "services/helper.h"

namespace fs = std::filesystem;
using tarvex::fuzz::check;

namespace {

struct Poke {
    bool wal = false;
    std::size_t offset = 0;
    std::string bytes;
};

struct Recipe {
    std::string sql;
    bool raw = false;
    std::string rawBytes;
    bool crash = false;
    std::vector<Poke> pokes;
    std::optional<std::size_t> truncateTo;
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::optional<std::size_t> number(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    std::size_t n = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    if (ec != std::errc()) return std::nullopt;
    rest.remove_prefix(std::size_t(end - rest.data()));
    // Pages past a few hundred kilobytes only cost time.
    return std::min<std::size_t>(n, 1 << 20);
}

void readDirective(std::string_view line, Recipe& recipe) {
    if (line == "crash") {
        recipe.crash = true;
    } else if (line.starts_with("truncate")) {
        line.remove_prefix(8);
        recipe.truncateTo = number(line);
    } else if (line.starts_with("poke")) {
        Poke poke;
        line.remove_prefix(4);
        if (line.starts_with("-wal")) {
            poke.wal = true;
            line.remove_prefix(4);
        }
        const auto offset = number(line);
        if (!offset) return;
        poke.offset = *offset;
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
            const int hi = hexValue(line[i]), lo = hexValue(line[i + 1]);
            if (hi < 0 || lo < 0) break;
            poke.bytes.push_back(char(hi * 16 + lo));
        }
        recipe.pokes.push_back(std::move(poke));
    }
}

Recipe readRecipe(std::string_view text) {
    Recipe recipe;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.starts_with("#!")) {
            recipe.sql.append(line).push_back('\n');
        } else if (line == "#!raw") {
            recipe.raw = true;
            recipe.rawBytes = std::string(text);
            break;
        } else {
            readDirective(line.substr(2), recipe);
        }
    }
    return recipe;
}

bool mentionsVacuum(const std::string& sql) {
    // VACUUM INTO writes a file wherever it is told.
    static const std::string kWord = "vacuum";
    return std::search(sql.begin(), sql.end(), kWord.begin(), kWord.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           }) != sql.end();
}

// The SQL may shape the file but not reach outside it.
int authorize(void*, int action, const char* a, const char*, const char*, const char*) {
    switch (action) {
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            return SQLITE_DENY;
        case SQLITE_PRAGMA: {
            static const char* const kAllowed[] = {
                "page_size",   "user_version",    "application_id", "journal_mode", "encoding",
                "auto_vacuum", "writable_schema", "schema_version", "secure_delete"};
            for (const char* name : kAllowed)
                if (a && sqlite3_stricmp(a, name) == 0) return SQLITE_OK;
            return SQLITE_DENY;
        }
        default:
            return SQLITE_OK;
    }
}

int stopRunaways(void* steps) {
    return ++*static_cast<int*>(steps) > 200;  // about 200k virtual machine steps
}

void copyIfThere(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (fs::exists(from, ec)) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

void build(const Recipe& recipe, const fs::path& scratch, const fs::path& store) {
    if (recipe.raw) {
        tarvex::fuzz::writeFile(store, recipe.rawBytes);
        return;
    }
    const fs::path built = scratch / "built.db";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(built.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
        SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA max_page_count=64", nullptr, nullptr, nullptr);
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 16);
        int steps = 0;
        sqlite3_progress_handler(db, 1000, stopRunaways, &steps);
        sqlite3_set_authorizer(db, authorize, nullptr);
        if (!mentionsVacuum(recipe.sql))
            sqlite3_exec(db, recipe.sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_set_authorizer(db, nullptr, nullptr);
        if (recipe.crash) {
            copyIfThere(built, store);
            copyIfThere(fs::path(built.string() + "-wal"), fs::path(store.string() + "-wal"));
        }
    }
    sqlite3_close_v2(db);
    if (!recipe.crash) copyIfThere(built, store);
}

void damage(const Recipe& recipe, const fs::path& store) {
    for (const Poke& poke : recipe.pokes) {
        const fs::path file = poke.wal ? fs::path(store.string() + "-wal") : store;
        std::error_code ec;
        if (!fs::exists(file, ec)) continue;
        FILE* f = std::fopen(file.c_str(), "r+b");
        if (!f) continue;
        if (std::fseek(f, long(poke.offset), SEEK_SET) == 0)
            std::fwrite(poke.bytes.data(), 1, poke.bytes.size(), f);
        std::fclose(f);
    }
    std::error_code ec;
    if (recipe.truncateTo && fs::exists(store, ec)) fs::resize_file(store, *recipe.truncateTo, ec);
}

// Reads of another kind answer the default; reads of the stored kind the value.
void checkReads(const eng::Store& store) {
    constexpr std::int32_t kSentinel = -424242;
    static const std::string kSentinelText = "\x01sentinel";
    for (const auto& [key, value] : store.entries()) {
        const bool isBool = std::holds_alternative<bool>(value);
        const bool isInt = std::holds_alternative<std::int32_t>(value);
        const bool isText = std::holds_alternative<std::string>(value);
        check(isBool ? store.getBoolForKey(key, false) == std::get<bool>(value)
                     : !store.getBoolForKey(key, false) && store.getBoolForKey(key, true),
              "a boolean read of " + key + " answers something else");
        check(store.getIntegerForKey(key, kSentinel) ==
                  (isInt ? std::get<std::int32_t>(value) : kSentinel),
              "an integer read of " + key + " answers something else");
        check(store.getStringForKey(key, kSentinelText) ==
                  (isText ? std::get<std::string>(value) : kSentinelText),
              "a text read of " + key + " answers something else");
    }
}

// Every saved value the game reads, as the screens read them.
void readAsTheGame() {
    (void)Helper::getCurrentVersion();
    (void)Helper::getCurrentReview();
    (void)Helper::getGameOverCount();
    (void)Helper::checkMuteMe();
    (void)Helper::checkMuteSe();
    for (int item = 0; item < 8; ++item) {
        const int rank = Helper::getRank(item);
        (void)Helper::getItemPrice(item, rank);
        (void)Helper::getItemDesc(item, rank);
    }
    (void)Helper::getCurrentCoin();
    for (int kind = 0; kind < 2; ++kind) {
        const int best = Helper::getSavedHighScore(kind);
        const int stored =
            eng::Store::get().getIntegerForKey(kind == 0 ? "highscore" : "highcoin", 0);
        check(best == 0 || best == stored, "a record reads as a value never stored");
    }
    (void)Helper::getGotMovieReward();
    (void)Helper::howManyCanGetBounus();
    (void)Helper::canShowInterstitialAdByTime();
    (void)Helper::getNewAppId();
    (void)Helper::getNewAppName();
    (void)Helper::shouldCheckNewAppAtWeb();
    (void)Helper::shouldCheckNewAppAtStore();
    (void)Helper::isCCPAUser();
    (void)Helper::hasPassedGDPRNotice();
    (void)Helper::hasConsent();
    (void)Helper::isConsented();
    (void)Helper::isNotificationPermissionRequested();
    (void)Helper::getNoMoreLogin();
}

void clear(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvex::fuzz::engine();
    const fs::path dir = tarvex::fuzz::scratchDir() / "store";
    const fs::path path = dir / "tarvex.db";
    clear(dir);
    const Recipe recipe = readRecipe(tarvex::fuzz::asText(data, size));
    build(recipe, dir, path);
    damage(recipe, path);

    eng::Store& store = eng::Store::get();
    eng::clearLogLines();
    const bool onDisk = store.open(path.string());
    const std::size_t logged = eng::recentLogLines().size();
    check(onDisk == !store.isMemoryOnly(), "open() and isMemoryOnly() disagree");
    check(logged == (onDisk && !store.recoveredFromCorruption() ? 0u : 1u),
          "opening the store logged " + std::to_string(logged) + " lines");
    checkReads(store);
    readAsTheGame();

    // A text of any bytes, as the host may hand the game.
    const std::string text(tarvex::fuzz::asText(data, std::min<std::size_t>(size, 64)));
    auto before = store.entries();
    store.setIntegerForKey("fuzz_probe", 12345);
    store.setStringForKey("fuzz_text", text);
    check(store.getIntegerForKey("fuzz_probe", 0) == 12345 &&
              store.getStringForKey("fuzz_text", "") == text,
          "a write does not read back");
    if (onDisk && store.isMemoryOnly()) {
        const auto lines = eng::recentLogLines();
        check(false, "a store that opened on disk cannot take writes: " +
                         (lines.empty() ? std::string("(nothing logged)") : lines.back()));
    }
    if (onDisk) {
        before["fuzz_probe"] = std::int32_t(12345);
        before["fuzz_text"] = text;
        eng::clearLogLines();
        check(store.open(path.string()) && !store.recoveredFromCorruption(),
              "a store the game wrote does not reopen cleanly");
        check(store.entries() == before, "reopening the store lost or changed values");
    }
    store.close();
    eng::ReleasePool::current().drain();
    return 0;
}
