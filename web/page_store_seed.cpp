/*
 * Turns a JSON object from the page's address into typed store entries, in two stages. JavaScript
 * checks the whole object and parks the result on Module; C++ then walks it by index, asking for
 * an entry's kind first and then for its number or its text. That parked array is all the two
 * sides share, so the parse has to run before the accessors, which index it without a bounds
 * check.
 */
#include "web/page_store_seed.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarvex::web {
namespace {

// The parser pushes these values as bare 0, 1 and 2, so both sides must change together.
enum class SeedKind { Bool = 0, Integer = 1, Text = 2 };

// clang-format off
// Parses and checks the whole setting into Module.tarvexStoreSeed as
// [key, kind, value] entries: their count, 0 without the setting, -1 when
// it is malformed (nothing is taken then). Bounds: 4096 characters in all,
// keys of 1 to 64 characters, texts of up to 1024.
EM_JS(int, js_store_seed_parse, (), {
    Module.tarvexStoreSeed = [];
    var text = new URLSearchParams(location.search).get("store");
    if (text === null) return 0;
    function fail(why) {
        console.warn("tarvex: the store= setting is ignored: " + why);
        return -1;
    }
    if (text.length > 4096) return fail("longer than 4096 characters");
    var seed;
    try { seed = JSON.parse(text); } catch (e) { return fail("not JSON"); }
    if (seed === null || typeof seed !== "object" || Array.isArray(seed))
        return fail("not a JSON object");
    var entries = [];
    var keys = Object.keys(seed);
    for (var i = 0; i < keys.length; i++) {
        var key = keys[i], v = seed[key];
        // Lengths here count UTF-16 units, not bytes: a text of 1024 three-byte characters passes
        // and reaches C++ as 3072 bytes.
        if (key.length < 1 || key.length > 64) return fail("a key of " + key.length + " characters");
        // Booleans become 0 or 1 so that they cross as an int, as integers do. 2147483648 or 1.5
        // matches no branch and rejects the whole setting.
        if (typeof v === "boolean") entries.push([key, 0, v ? 1 : 0]);
        else if (Number.isInteger(v) && v >= -2147483648 && v <= 2147483647) entries.push([key, 1, v]);
        else if (typeof v === "string" && v.length <= 1024) entries.push([key, 2, v]);
        else return fail(key + ": expected true/false, a 32-bit integer or a short text");
    }
    Module.tarvexStoreSeed = entries;
    return entries.length;
});
// Part 0 is the key, any other part the value. The copy is allocated on the C++ heap with room for
// the terminator, and the caller must free it.
EM_JS(char*, js_store_seed_text, (int entry, int part), {
    var e = Module.tarvexStoreSeed[entry];
    var text = String(part === 0 ? e[0] : e[2]);
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(int, js_store_seed_kind, (int entry), { return Module.tarvexStoreSeed[entry][1]; });
EM_JS(int, js_store_seed_number, (int entry), { return Module.tarvexStoreSeed[entry][2]; });
// clang-format on

std::string seedText(int entry, int part) {
    char* s = js_store_seed_text(entry, part);
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

}  // namespace

int applyPageStoreSeed(eng::Store& store) {
    const int count = js_store_seed_parse();
    // Zero covers both an absent setting and an empty object; -1 has already been explained on the
    // console.
    if (count <= 0) return 0;
    if (!store.entries().empty()) {
        std::printf("tarvex: the store= setting is ignored: the store holds a saved game\n");
        return 0;
    }
    // One transaction: a seed cut off half way would start a game no seed
    // describes.
    eng::Store::Batch batch(store);
    for (int i = 0; i < count; ++i) {
        const std::string key = seedText(i, 0);
        switch (SeedKind(js_store_seed_kind(i))) {
            case SeedKind::Bool:
                store.setBoolForKey(key, js_store_seed_number(i) != 0);
                break;
            case SeedKind::Integer:
                store.setIntegerForKey(key, js_store_seed_number(i));
                break;
            case SeedKind::Text:
                store.setStringForKey(key, seedText(i, 1));
                break;
        }
    }
    std::printf("tarvex: the store= setting wrote %d entries\n", count);
    return count;
}

}  // namespace tarvex::web
