#include "desktop/quick_exit.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tarvex::desktop {

void exitWithoutTeardown(int status) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    std::exit(status);
#else
    std::fflush(nullptr);
    _exit(status);
#endif
}

}  // namespace tarvex::desktop
