// The Java session's GL surface, which a phone's surface view would give it:
// a headless EGL context with a pbuffer, current on the thread that opens it
// (the session's GL thread), and the frame read back from it. Natives of
// com.velmorak.tarvex.TestSurface; not part of the game's library.
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gles/egl_context.h"

namespace {
std::unique_ptr<tarvex::gles::EglContext> gContext;
}

extern "C" {

// Null when the context is current, else the reason.
JNIEXPORT jstring JNICALL Java_com_velmorak_tarvex_TestSurface_open(JNIEnv* env, jclass, jint width,
                                                                    jint height) {
    std::string error;
    gContext = tarvex::gles::EglContext::open(width, height, &error);
    return gContext ? nullptr : env->NewStringUTF(error.c_str());
}

// RGBA rows top to bottom, as PNG files hold them.
JNIEXPORT jbyteArray JNICALL Java_com_velmorak_tarvex_TestSurface_readPixels(JNIEnv* env, jclass,
                                                                             jint width,
                                                                             jint height) {
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> upward(row * std::size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, upward.data());
    jbyteArray out = env->NewByteArray(jsize(upward.size()));
    if (!out) return nullptr;
    for (jint y = 0; y < height; ++y) {
        env->SetByteArrayRegion(
            out, jsize(std::size_t(y) * row), jsize(row),
            reinterpret_cast<const jbyte*>(upward.data() + std::size_t(height - 1 - y) * row));
    }
    return out;
}

JNIEXPORT void JNICALL Java_com_velmorak_tarvex_TestSurface_close(JNIEnv*, jclass) {
    gContext.reset();
}

}  // extern "C"
