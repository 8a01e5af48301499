/*
 * Wraps small JavaScript functions, embedded with EM_JS, as plain C++ calls. Numbers cross
 * directly, while text from the page crosses as a heap block that taken() copies and frees.
 * Storing and frame reports go through hooks the page may set on Module, and without a hook the
 * call does nothing. Links are checked on the C++ side before JavaScript sees them.
 */
#include "web/browser.h"

#include <emscripten.h>

#include <cctype>
#include <cstdlib>

namespace tarvex::web {
namespace {

// A C string allocated by JavaScript, taken into a std::string.
std::string taken(char* s) {
    std::string out = s ? s : "";
    // The block came from _malloc on the module's own heap, so free() is its counterpart; it also
    // accepts null.
    std::free(s);
    return out;
}

// clang-format off
EM_JS(double, js_page_number, (const char* name), {
    const v = new URLSearchParams(location.search).get(UTF8ToString(name));
    const n = v === null ? 0 : Number(v);
    return Number.isFinite(n) ? n : 0;
});
// Read afresh at each call, so the page can move the hold point while the game runs.
EM_JS(double, js_hold_frame, (), {
    const h = window.tarvex && window.tarvex.holdAt;
    return typeof h === "number" ? h : -1;
});
EM_JS(int, js_canvas_size, (int height), {
    const c = Module.canvas;
    return height ? c.height : c.width;
});
// Each part returns a new block sized in UTF-8 bytes plus the terminator, and the caller must free
// it.
EM_JS(char*, js_locale, (int part), {
    const lang = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
    let text = "";
    if (part === 0) text = lang;
    if (part === 1) {
        // maximize() fills in the likely region, so a bare "en" gives "US"; a tag that Intl.Locale
        // rejects throws and gives "".
        try { text = new Intl.Locale(lang).maximize().region || ""; } catch (e) { text = ""; }
    }
    if (part === 2) text = Intl.DateTimeFormat().resolvedOptions().timeZone || "UTC";
    if (part === 3) text = navigator.userAgent;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(void, js_open_link, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
// The text is kept on Module whether or not the browser allows clipboard access, and the empty
// catch keeps a refusal from surfacing as an unhandled rejection.
EM_JS(void, js_copy, (const char* text), {
    const t = UTF8ToString(text);
    Module.tarvexClipboard = t;
    if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(t).catch(() => {});
});
EM_JS(void, js_sync_store, (), {
    if (Module.tarvexSyncStore) Module.tarvexSyncStore();
});
EM_JS(double, js_now, (), { return performance.now(); });
EM_JS(void, js_frame_drawn, (int frame, double ms), {
    if (Module.tarvexFrameDrawn) Module.tarvexFrameDrawn(frame, ms);
});
// clang-format on

}  // namespace

// "?fixed=1" turns it on; "?fixed=0", a missing setting or one that is no number all read as 0.
bool pageFixedStep() {
    return js_page_number("fixed") != 0;
}
double pageSeed() {
    return js_page_number("seed");
}
double pageClock() {
    return js_page_number("clock");
}
double pageHoldFrame() {
    return js_hold_frame();
}
int canvasPixelWidth() {
    return js_canvas_size(0);
}
int canvasPixelHeight() {
    return js_canvas_size(1);
}
std::string browserLanguage() {
    return taken(js_locale(0));
}
std::string browserCountry() {
    return taken(js_locale(1));
}
std::string browserTimeZone() {
    return taken(js_locale(2));
}
std::string browserUserAgent() {
    return taken(js_locale(3));
}
bool isWebLink(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
        // Demands something after the scheme and keeps the loop below inside the text: "mailto:"
        // alone has 7 characters, no more than the scheme, and is skipped.
        if (url.size() <= scheme.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < scheme.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(url[i])) == scheme[i];
        if (same) return true;
    }
    return false;
}

// True means the address was handed to the browser, not that a tab appeared: with "noopener",
// window.open() returns null either way.
bool openInNewTab(const std::string& url) {
    if (!isWebLink(url)) return false;
    js_open_link(url.c_str());
    return true;
}
void copyToClipboard(const std::string& text) {
    js_copy(text.c_str());
}
void syncStore() {
    js_sync_store();
}
double pageMillis() {
    return js_now();
}
void reportFrameDrawn(int frame, double frameMillis) {
    js_frame_drawn(frame, frameMillis);
}

}  // namespace tarvex::web
