/*
 * Reduces the maker's site address to its host, cutting the scheme first because its slashes would
 * pass for a path.
 */
#include "screens/site_caption.h"

#include "ads/maker_site.h"

std::string makerSiteHostName() {
    std::string site = tarvex::kMakerSite;
    if (const auto scheme = site.find("://"); scheme != std::string::npos)
        site.erase(0, scheme + 3);
    if (const auto path = site.find('/'); path != std::string::npos) site.erase(path);
    return site;
}
