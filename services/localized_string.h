#pragma once
// Every visible text, by key, from the strings file of the device language.
// A key the file lacks answers the very pointer passed in; the comment is a
// note for translators and is ignored. Results live as long as the process,
// also across a change of device language.
const char* LocalizedString(const char* key, const char* comment);
