/*
 * Opens a windowless OpenGL ES 2 context in fixed steps: display, API, config, pbuffer surface,
 * context, then current on the calling thread. open() stores each handle in the object as soon as
 * it exists, so an early return lets the destructor undo just what was made. Afterwards
 * makeCurrent() and release() pass the finished context between threads, one thread at a time.
 */
#include "gles/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace tarvex::gles {
namespace {

// Matches whole names in a space-separated list. Looking for "EGL_a" in "EGL_a_b EGL_a", the first
// hit is followed by '_' and is passed over; the second ends at the terminator and counts. A null
// list holds nothing.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

// eglGetError() reports the latest EGL call on this thread and resets it, so call this right after
// the failure, with no other EGL call between.
std::string eglError(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%x)", what, eglGetError());
    return buf;
}

// Mesa's surfaceless platform needs no X server or GPU device node.
EGLDisplay surfacelessDisplay() {
    // With no display given, this asks for client extensions; an EGL without them answers null,
    // which hasExtension() takes as absent.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(client, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

std::unique_ptr<EglContext> EglContext::open(int width, int height, std::string* error) {
    std::unique_ptr<EglContext> c(new EglContext());
    c->width_ = width;
    c->height_ = height;
    EGLint major = 0, minor = 0;
    EGLDisplay display = surfacelessDisplay();
    // The default display is tried both when the surfaceless one is missing and when it exists but
    // won't initialise.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            if (error) *error = eglError("eglInitialize");
            return nullptr;
        }
    }
    // Until this is set the destructor returns at once; from here on it cleans up.
    c->display_ = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        if (error) *error = eglError("eglBindAPI(OpenGL ES)");
        return nullptr;
    }
    // The pbuffer bit must be asked for, since EGL otherwise looks for window configs. The colour
    // sizes are minimums.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // The call can succeed with no match, so the count is checked too.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) {
        if (error) *error = "no EGL config for an OpenGL ES 2 pbuffer";
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    c->surface_ = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (c->surface_ == EGL_NO_SURFACE) {
        if (error) *error = eglError("eglCreatePbufferSurface");
        return nullptr;
    }
    // Without this attribute EGL would make an ES 1 context.
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    c->context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (c->context_ == EGL_NO_CONTEXT) {
        if (error) *error = eglError("eglCreateContext(OpenGL ES 2)");
        return nullptr;
    }
    if (!eglMakeCurrent(display, c->surface_, c->surface_, c->context_)) {
        if (error) *error = eglError("eglMakeCurrent");
        return nullptr;
    }
    // Needs the context current, hence last; a null answer leaves the name empty.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
        c->renderer_ = name;
    }
    return c;
}

EglContext::~EglContext() {
    if (!display_) return;
    // Detached first, because EGL puts off destroying a context or surface while it is current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    // Not eglTerminate: every context of the process on this platform shares
    // the one display, and terminating it would pull the others' out from
    // under them.
    eglReleaseThread();
}

// A context can be current on one thread only, so the thread that had it must call release()
// first.
void EglContext::makeCurrent() {
    // The bound API is per thread, and something else on it (SDL) may have
    // bound desktop OpenGL since.
    eglBindAPI(EGL_OPENGL_ES_API);
    // The answer depends on the bound API, so this must follow the bind.
    if (eglGetCurrentContext() == context_) return;
    eglMakeCurrent(display_, surface_, surface_, context_);
}

// The handles are kept, so makeCurrent() can take the context up again.
void EglContext::release() {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglReleaseThread();
}

}  // namespace tarvex::gles
