#pragma once
// The application object a game derives from. A front end creates it, calls
// the hooks at the right moments and steps the director.
#include <string>

namespace eng {

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisampling = 0;
};

enum class Language { English, Japanese, Other };
enum class Platform { Android, Desktop };

class Application {
public:
    virtual ~Application();
    static Application* getInstance();

    // Before the drawing surface exists.
    virtual void initGLContextAttrs() {}
    // Once, after the surface exists. Returns false to quit.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    void setContextAttributes(const ContextAttributes& a) { attrs_ = a; }
    const ContextAttributes& contextAttributes() const { return attrs_; }

protected:
    Application();

private:
    ContextAttributes attrs_;
};

// Front-end settings, read by the game through the engine.
Language currentLanguage();
void setCurrentLanguage(Language l);
Platform targetPlatform();
void setTargetPlatform(Platform p);

}  // namespace eng
