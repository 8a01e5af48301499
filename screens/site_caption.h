#pragma once
// The caption under the buttons to the maker's app page: the site's host name.
#include <string>

// "www.example.com" for a site at "https://www.example.com".
std::string makerSiteHostName();
