/*
 * Carries native calls to static methods of the Java host class. The constructors take a global
 * reference to the class and fill a table of method IDs, which every later call searches by name
 * and signature. The typed calls all go through call(), which finds the ID, gets the thread's JNI
 * environment, converts the arguments, runs the JNI function and turns any failure into an empty
 * result. The cached class and IDs are written only during construction, and calls just read them.
 */
#include "app/jni/jni_transport.h"

#include <cassert>
#include <cstring>
#include <utility>
#include <vector>

#include "app/host_methods.h"
#include "app/jni/java_string.h"
#include "app/jni/local_ref.h"

namespace tarvex {
namespace {

// Threads the bridge attached leave the VM when they end; a thread that stays
// attached after exit keeps the VM from shutting down.
struct ThreadDetacher {
    // Stays null on threads that were attached by someone else, so those are left attached when
    // they end.
    JavaVM* vm = nullptr;
    ~ThreadDetacher() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadDetacher tDetacher;

// The JDK's jni.h takes void** here, the phone's JNIEnv**.
template <class VM>
jint attachCurrentThread(VM* vm, JNIEnv** env) {
    // The test depends on the template parameter, so the branch that does not fit this jni.h is
    // discarded instead of failing to compile.
    if constexpr (requires { vm->AttachCurrentThread(env, nullptr); }) {
        return vm->AttachCurrentThread(env, nullptr);
    } else {
        return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
    }
}

// One call's arguments as JNI values, holding a local reference per text.
class JavaArgs {
public:
    JavaArgs(JNIEnv* env, const char* signature, std::span<const HostArg> args) {
        const HostParams params = hostParams(signature);
        // The signature decides which jvalue member the VM reads, so count and types are checked
        // before anything is converted. On a mismatch ok_ stays false and no Java method runs.
        if (!params.valid || params.count != args.size()) {
            assert(false && "host call arguments do not match the method's signature");
            return;
        }
        values_.resize(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (!convert(env, params.types[i], args[i], values_[i])) return;
        }
        ok_ = true;
    }

    // False when the arguments did not fit the signature or a string could
    // not be made (then with an exception pending).
    bool ok() const { return ok_; }
    const jvalue* values() const { return values_.data(); }

private:
    bool convert(JNIEnv* env, HostType type, const HostArg& arg, jvalue& out) {
        switch (type) {
            case HostType::Bool:
                if (const bool* b = std::get_if<bool>(&arg)) {
                    out.z = *b ? JNI_TRUE : JNI_FALSE;
                    return true;
                }
                break;
            case HostType::Int:
                if (const int* n = std::get_if<int>(&arg)) {
                    out.i = *n;
                    return true;
                }
                break;
            case HostType::Float:
                if (const float* f = std::get_if<float>(&arg)) {
                    out.f = *f;
                    return true;
                }
                break;
            case HostType::Text:
                if (const char* const* text = std::get_if<const char*>(&arg)) {
                    jstring s = jni::newJavaString(env, *text);
                    // A null text is a valid argument and passes as a Java null; only a null
                    // result for a real text means that the string could not be made.
                    if (*text && !s) return false;
                    // The jvalue holds just the raw handle. This reference keeps the string alive
                    // until the JavaArgs object goes, after the Java call has returned.
                    texts_.emplace_back(env, s);
                    out.l = s;
                    return true;
                }
                break;
            case HostType::Void:
                break;
        }
        assert(false && "host call argument of the wrong kind for the method's signature");
        return false;
    }

    std::vector<jvalue> values_;
    std::vector<jni::LocalRef<jstring>> texts_;
    bool ok_ = false;
};

}  // namespace

// Asks the VM first, so only a detached thread is attached, and only such a thread gets its
// detacher armed. Later calls on the same thread end at GetEnv.
JNIEnv* threadEnv(JavaVM* vm) {
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED || attachCurrentThread(vm, &env) != JNI_OK) return nullptr;
    tDetacher.vm = vm;
    return env;
}

JniTransport::JniTransport(JavaVM* vm, const char* hostClassPath) : vm_(vm) {
    JNIEnv* env = threadEnv(vm);
    if (!env) return;
    const jni::LocalRef<jclass> hostClass(env, env->FindClass(hostClassPath));
    if (!hostClass) {
        // FindClass leaves its error pending, and most JNI functions must not be called in that
        // state.
        env->ExceptionClear();  // NoClassDefFoundError: no host, every method missing
        return;
    }
    cacheMethods(env, hostClass.get());
}

JniTransport::JniTransport(JavaVM* vm, JNIEnv* env, jclass hostClass) : vm_(vm) {
    if (hostClass) cacheMethods(env, hostClass);
}

// The global reference can be deleted from any attached thread, so the destroying thread is
// attached if need be. Without an environment the reference is left alone.
JniTransport::~JniTransport() {
    if (!hostClass_) return;
    if (JNIEnv* env = threadEnv(vm_)) env->DeleteGlobalRef(hostClass_);
}

void JniTransport::cacheMethods(JNIEnv* env, jclass hostClass) {
    // A local reference would end with the native call that made it. The global one also keeps the
    // class from being unloaded, which would invalidate the method IDs.
    hostClass_ = static_cast<jclass>(env->NewGlobalRef(hostClass));
    if (!hostClass_) return;
    for (std::size_t i = 0; i < kHostMethods.size(); ++i) {
        // Slot i belongs to kHostMethods[i]; method() relies on the two arrays sharing their
        // order.
        methods_[i] =
            env->GetStaticMethodID(hostClass_, kHostMethods[i].name, kHostMethods[i].signature);
        if (!methods_[i]) env->ExceptionClear();  // NoSuchMethodError
    }
}

// The bridge operations pass the table's own strings, so the pointers
// usually match; the texts decide otherwise.
jmethodID JniTransport::method(const char* name, const char* signature) const {
    for (std::size_t i = 0; i < kHostMethods.size(); ++i) {
        const HostMethod& m = kHostMethods[i];
        if ((m.name == name || std::strcmp(m.name, name) == 0) &&
            (m.signature == signature || std::strcmp(m.signature, signature) == 0)) {
            return methods_[i];
        }
    }
    // A name outside the table gives the same answer as a method the host lacks.
    return nullptr;
}

bool JniTransport::has(const char* name, const char* signature) const {
    return method(name, signature) != nullptr;
}

// Converts the arguments, runs `invoke` and turns a missing method or a
// thrown exception into nullopt. Local references die on return.
template <class Invoke>
auto JniTransport::call(const char* name, const char* signature, std::span<const HostArg> args,
                        Invoke invoke) {
    using Result = decltype(invoke(nullptr, nullptr, nullptr, nullptr));
    // The cheapest check comes first: a missing method returns before the thread is attached or
    // any string is made.
    const jmethodID m = method(name, signature);
    if (!m) return std::optional<Result>();
    JNIEnv* env = threadEnv(vm_);
    if (!env) return std::optional<Result>();
    const JavaArgs javaArgs(env, signature, args);
    if (!javaArgs.ok()) {
        // Clears a failed string allocation; after a plain signature mismatch nothing is pending
        // and this does nothing.
        env->ExceptionClear();
        return std::optional<Result>();
    }
    Result result = invoke(env, hostClass_, m, javaArgs.values());
    // What a JNI call returns after a throw has no meaning, so the exception is checked before the
    // result is handed on. Clearing it lets the thread go on using JNI.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::optional<Result>();
    }
    return std::optional<Result>(std::move(result));
}

bool JniTransport::callVoid(const char* name, const char* signature,
                            std::span<const HostArg> args) {
    return call(name, signature, args,
                [](JNIEnv* env, jclass cls, jmethodID m, const jvalue* v) {
                    env->CallStaticVoidMethodA(cls, m, v);
                    // call() stores the result in an optional, which cannot hold void, so this
                    // stands for "ran without throwing".
                    return true;
                })
        .has_value();
}

std::optional<bool> JniTransport::callBool(const char* name, const char* signature,
                                           std::span<const HostArg> args) {
    return call(name, signature, args, [](JNIEnv* env, jclass cls, jmethodID m, const jvalue* v) {
        return env->CallStaticBooleanMethodA(cls, m, v) != JNI_FALSE;
    });
}

std::optional<float> JniTransport::callFloat(const char* name, const char* signature,
                                             std::span<const HostArg> args) {
    return call(name, signature, args, [](JNIEnv* env, jclass cls, jmethodID m, const jvalue* v) {
        return static_cast<float>(env->CallStaticFloatMethodA(cls, m, v));
    });
}

// The outer optional is empty when the call failed, the inner one when Java returned null, so
// callers can tell the two apart.
std::optional<std::optional<std::string>> JniTransport::callString(const char* name,
                                                                   const char* signature,
                                                                   std::span<const HostArg> args) {
    return call(name, signature, args, [](JNIEnv* env, jclass cls, jmethodID m, const jvalue* v) {
        const jni::LocalRef<jstring> text(
            env, static_cast<jstring>(env->CallStaticObjectMethodA(cls, m, v)));
        // After a throw the result is undefined; call() reports the exception.
        if (env->ExceptionCheck()) return std::optional<std::string>();
        // If the characters cannot be fetched, the exception stays pending and call() turns it
        // into an empty outer result.
        return jni::utf8FromJavaString(env, text.get());
    });
}

}  // namespace tarvex
