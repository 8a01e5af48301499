#include "services/localized_string.h"

#include "engine/application.h"
#include "services/strings_reader.h"

const char* LocalizedString(const char* key, const char* /*comment*/) {
    // One table per strings file, process-wide and never destroyed before
    // exit: callers keep the pointers. A process that starts the game again
    // in another language (the desktop gallery does) reads that file too.
    static tarvex::StringTable english;
    static tarvex::StringTable japanese;
    const bool ja = eng::currentLanguage() == eng::Language::Japanese;
    return (ja ? japanese : english).lookup(key);
}
