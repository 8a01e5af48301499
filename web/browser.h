#pragma once
// What the page's JavaScript offers the C++ side: the page's settings, the
// browser's locale, links, the clipboard and the persistent folder's sync.
#include <string>
#include <string_view>

namespace tarvex::web {

// Page settings (the address's query): fixed 1/60 s steps, a seed and a
// clock for sessions that must match the desktop player's. 0 when absent.
bool pageFixedStep();
double pageSeed();
double pageClock();
// The frame count the page holds the game at (tests step it frame-exactly),
// or -1 to run freely.
double pageHoldFrame();
// The drawing buffer's size in device pixels, as the page sized the canvas.
int canvasPixelWidth();
int canvasPixelHeight();

// BCP 47 tag of the browser's language ("en-GB"), its region ("GB", "" when
// it names none) and the IANA time zone ("Europe/London").
std::string browserLanguage();
std::string browserCountry();
std::string browserTimeZone();
std::string browserUserAgent();

// "http://...", "https://..." or "mailto:..." (scheme in any case) with
// something after the scheme.
bool isWebLink(std::string_view url);
// Opens such an address in a new tab; false (nothing opened) for others.
bool openInNewTab(const std::string& url);
void copyToClipboard(const std::string& text);
// Writes the persistent folder to IndexedDB; asynchronous, coalesced.
void syncStore();
// Milliseconds since the page started loading (performance.now()).
double pageMillis();
// Tells the page a frame was drawn (the loading bar goes, tests wait on it).
void reportFrameDrawn(int frame, double frameMillis);

}  // namespace tarvex::web
