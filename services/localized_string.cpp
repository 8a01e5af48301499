#include "services/localized_string.h"

#include "services/strings_reader.h"

const char* LocalizedString(const char* key, const char* /*comment*/) {
    // Process-wide and never destroyed before exit: callers keep the pointers.
    static tarvex::StringTable table;
    return table.lookup(key);
}
