#include "desktop/quick_exit.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// A sanitizer build: gcc defines these macros, clang answers __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARVEX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TARVEX_SANITIZED 1
#endif
#endif

namespace tarvex::desktop {

void exitWithoutTeardown(int status) {
#ifdef TARVEX_SANITIZED
    std::exit(status);
#else
    std::fflush(nullptr);
    _exit(status);
#endif
}

}  // namespace tarvex::desktop
