// What the Java host activity reaches by name: the library's start hook and
// the nine native callbacks it declares. Each callback decodes its arguments
// and forwards at once, on the host's thread, to tarvex::natives, which saves
// there and hands what changes on screen to the engine's thread.
#include <jni.h>

#include <optional>
#include <string>
#include <utility>

#include "app/app_shell.h"
#include "app/host_natives.h"
#include "app/jni/java_string.h"
#include "app/jni/jni_transport.h"
#include "engine/log.h"

namespace {
// Lives as long as the library and is never destroyed at exit: by then the VM
// that its global reference belongs to may be gone. A second load (tests)
// replaces it.
tarvex::JniTransport* gTransport = nullptr;
}  // namespace

extern "C" {

// Runs on the thread that loads the library, whose class loader is the one
// that knows the host class: the transport caches it and its methods here.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    auto* transport = new tarvex::JniTransport(vm);
    tarvex::setHostTransport(transport);
    delete std::exchange(gTransport, transport);
    tarvex::startAppShell();
    eng::logLine(std::string("tarvex: native library loaded, host ") + tarvex::kHostClassPath +
                 (transport->hasHostClass() ? "" : " not found: every host method is missing"));
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_velmorak_tarvex_HostActivity_processRemoteConfig(JNIEnv* env,
                                                                                 jclass, jint kind,
                                                                                 jstring value) {
    const std::optional<std::string> text = tarvex::jni::utf8FromJavaString(env, value);
    if (env->ExceptionCheck()) return;  // out of memory: the host sees the error
    tarvex::natives::processRemoteConfig(kind, text ? text->c_str() : nullptr);
}

JNIEXPORT void JNICALL Java_com_velmorak_tarvex_HostActivity_finishMovieAd(JNIEnv*, jclass) {
    tarvex::natives::finishMovieAd();
}

JNIEXPORT void JNICALL Java_com_velmorak_tarvex_HostActivity_interstitialAdShown(JNIEnv*, jclass) {
    tarvex::natives::interstitialAdShown();
}

JNIEXPORT void JNICALL Java_com_velmorak_tarvex_HostActivity_setNoMoreLogin(JNIEnv*, jclass,
                                                                            jboolean value) {
    tarvex::natives::setNoMoreLogin(value != JNI_FALSE);
}

JNIEXPORT jboolean JNICALL Java_com_velmorak_tarvex_HostActivity_getNoMoreLogin(JNIEnv*, jclass) {
    return tarvex::natives::getNoMoreLogin() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL
Java_com_velmorak_tarvex_HostActivity_isNotificationPermissionRequested(JNIEnv*, jclass) {
    return tarvex::natives::isNotificationPermissionRequested() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL
Java_com_velmorak_tarvex_HostActivity_requestedNotificationPermission(JNIEnv*, jclass) {
    tarvex::natives::requestedNotificationPermission();
}

JNIEXPORT jboolean JNICALL Java_com_velmorak_tarvex_HostActivity_isCCPAUser(JNIEnv*, jclass) {
    return tarvex::natives::isCCPAUser() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_velmorak_tarvex_HostActivity_hasConsent(JNIEnv*, jclass) {
    return tarvex::natives::hasConsent() ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
