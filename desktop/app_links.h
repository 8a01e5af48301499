#pragma once
// The addresses the desktop host opens for the identifiers the game hands to
// toStore and toApp. A phone gives the identifier to its store app or its
// launcher; the desktop has neither and opens a placeholder web page of the
// store instead, built here from the identifier. The game passes identifiers
// only, so a text that is none (a web or mail address above all) gets no
// address and is never opened, whatever it says.
#include <optional>
#include <string>
#include <string_view>

namespace tarvex::desktop {

// Letters, digits and underscores in dot-separated segments ("skyhopgame1",
// "com.velmorak.tarvex"), at most 255 bytes.
bool isAppIdentifier(std::string_view id);

// The store's page of the app; nothing for a text that is no identifier.
std::optional<std::string> storePageLink(std::string_view id);
// The page that stands for opening the installed app; likewise.
std::optional<std::string> appLink(std::string_view id);

}  // namespace tarvex::desktop
