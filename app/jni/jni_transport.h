#pragma once
// The bridge to the Java host activity. The host class and every method of
// the host table are looked up once, when the transport is made, on a thread
// whose class loader knows the class (the library's load): on a phone,
// FindClass on a thread the library attached later sees only the system's
// classes, so a lookup per call would fail there. A method that was not found
// counts as missing for good, as does a call that throws (the caller falls
// back); neither leaves an exception pending. Usable from any thread: threads
// the VM does not know are attached on first use and detached when they end.
#include <jni.h>

#include <array>

#include "app/host_methods.h"
#include "app/host_transport.h"

namespace tarvex {

inline constexpr const char* kHostClassPath = "com/velmorak/tarvex/HostActivity";

class JniTransport : public HostTransport {
public:
    // Finds the class by its path with the calling thread's class loader.
    explicit JniTransport(JavaVM* vm, const char* hostClassPath = kHostClassPath);
    // Takes a class already found (by any class loader); null: no host.
    JniTransport(JavaVM* vm, JNIEnv* env, jclass hostClass);
    ~JniTransport() override;
    JniTransport(const JniTransport&) = delete;
    JniTransport& operator=(const JniTransport&) = delete;

    JavaVM* vm() const { return vm_; }
    bool hasHostClass() const { return hostClass_ != nullptr; }
    // Whether the host had the method when the transport was made.
    bool has(const char* name, const char* signature) const;

    bool callVoid(const char* name, const char* signature, std::span<const HostArg> args) override;
    std::optional<bool> callBool(const char* name, const char* signature,
                                 std::span<const HostArg> args) override;
    std::optional<float> callFloat(const char* name, const char* signature,
                                   std::span<const HostArg> args) override;
    std::optional<std::optional<std::string>> callString(const char* name, const char* signature,
                                                         std::span<const HostArg> args) override;

private:
    template <class Invoke>
    auto call(const char* name, const char* signature, std::span<const HostArg> args,
              Invoke invoke);
    void cacheMethods(JNIEnv* env, jclass hostClass);
    jmethodID method(const char* name, const char* signature) const;

    JavaVM* vm_;
    jclass hostClass_ = nullptr;                            // a global reference
    std::array<jmethodID, kHostMethods.size()> methods_{};  // null: missing
};

// The JNI environment of the calling thread, attaching it when needed; null
// when the VM refuses.
JNIEnv* threadEnv(JavaVM* vm);

}  // namespace tarvex
