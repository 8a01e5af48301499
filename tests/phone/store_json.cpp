// store_json STORE_FILE: the saved keys and values of a store file, printed
// as the desktop player's store.json dump writes them, so that a session
// played elsewhere (the Java one) is compared with the desktop's text for
// text.
#include <cstdio>

#include "desktop/store_seed.h"
#include "engine/store.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_json STORE_FILE\n");
        return 2;
    }
    eng::Store store;
    if (!store.open(argv[1]) || store.recoveredFromCorruption()) {
        std::fprintf(stderr, "store_json: %s is not a usable store\n", argv[1]);
        return 1;
    }
    std::fputs((tarvex::desktop::storeToJson(store.entries()).dump(2) + "\n").c_str(), stdout);
    return 0;
}
