// The natives a phone's activity and its GL surface view call, declared on
// the host class as
//
//   static native boolean nativeStart(String dataDir, String assetDir,
//                                     String language, String settings);
//   static native void nativeSurfaceCreated();
//   static native void nativeSurfaceChanged(int width, int height, float density);
//   static native void nativeDrawFrame();
//   static native void nativeTouch(int action, int pointerId, float x, float y);
//   static native void nativeBackPressed();
//   static native void nativePause();
//   static native void nativeResume();
//   static native void nativeEnd();
//
// All of them are called on the GL thread, where the engine runs: the
// surface view's renderer calls the surface and frame ones itself, and the
// activity queues the rest onto that thread (start in onCreate, touches from
// onTouchEvent with the event's masked action, pointer id and pixel position,
// Back from onBackPressed, pause and resume from onPause and onResume, end
// from onDestroy). `language` is the device's language code; `settings` is
// empty on a phone (phone/session_settings.h). nativeStart answers false when
// nothing could start. Each forwards at once to the one phone session.
#include <jni.h>

#include <optional>
#include <string>

#include "app/jni/java_string.h"
#include "phone/frame_drawer.h"
#include "phone/phone_session.h"

namespace {

// Never destroyed: at process exit other statics it reaches (the
// application, the VM) may already be gone; a phone's process simply ends.
tarvex::phone::PhoneSession& session() {
    static auto* s = new tarvex::phone::PhoneSession(&tarvex::phone::makeFrameDrawer);
    return *s;
}

std::string text(JNIEnv* env, jstring s) {
    return tarvex::jni::utf8FromJavaString(env, s).value_or(std::string());
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_velmorak_tarvex_HostActivity_nativeStart(
    JNIEnv* env, jclass, jstring dataDir, jstring assetDir, jstring language, jstring settings) {
    tarvex::phone::StartRequest request{text(env, dataDir), text(env, assetDir),
                                        text(env, language), text(env, settings)};
    if (env->ExceptionCheck()) return JNI_FALSE;  // out of memory: the host sees the error
    return session().start(request) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_velmorak_tarvex_HostActivity_nativeSurfaceCreated(JNIEnv*, jclass) {
    session().surfaceCreated();
}

JNIEXPORT void JNICALL Java_com_velmorak_tarvex_HostActivity_nativeSurfaceChanged(JNIEnv*, jclass,
                                                                                  jint width,
                                                                                  jint height,
                                                                                  jfloat density) {
    session().surfaceChanged(width, height, density);
}

JNIEXPORT void JNICALL Java_com_velmorak_tarvex_HostActivity_nativeDrawFrame(JNIEnv*, jclass) {
    session().drawFrame();
}

JNIEXPORT void JNICALL Java_com_velmorak_tarvex_HostActivity_nativeTouch(JNIEnv*, jclass,
                                                                         jint action,
                                                                         jint pointerId, jfloat x,
                                                                         jfloat y) {
    session().touch(action, pointerId, x, y);
}

JNIEXPORT void JNICALL Java_com_velmorak_tarvex_HostActivity_nativeBackPressed(JNIEnv*, jclass) {
    session().backPressed();
}

JNIEXPORT void JNICALL Java_com_velmorak_tarvex_HostActivity_nativePause(JNIEnv*, jclass) {
    session().pause();
}

JNIEXPORT void JNICALL Java_com_velmorak_tarvex_HostActivity_nativeResume(JNIEnv*, jclass) {
    session().resume();
}

JNIEXPORT void JNICALL Java_com_velmorak_tarvex_HostActivity_nativeEnd(JNIEnv*, jclass) {
    session().end();
}

}  // extern "C"
