#include "engine/application.h"

#include <cassert>

namespace eng {
namespace {

Application* gInstance = nullptr;
Language gLanguage = Language::English;
// The desktop player stands in for the Android host, so the game sees the
// platform it was written for unless a front end says otherwise.
Platform gPlatform = Platform::Android;

}  // namespace

Application::Application() {
    assert(!gInstance && "only one Application may exist at a time");
    gInstance = this;
}

Application::~Application() {
    if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() {
    return gInstance;
}

Language currentLanguage() {
    return gLanguage;
}
void setCurrentLanguage(Language l) {
    gLanguage = l;
}
Platform targetPlatform() {
    return gPlatform;
}
void setTargetPlatform(Platform p) {
    gPlatform = p;
}

}  // namespace eng
