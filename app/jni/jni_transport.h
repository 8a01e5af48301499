#pragma once
// The bridge to the Java host activity. Every call looks up the host class
// and the static method afresh by name and type signature; a method that
// cannot be found, or one that throws, counts as missing (the caller falls
// back) and leaves no exception pending. Usable from any thread: threads the
// VM does not know are attached on first use and detached when they end.
#include <jni.h>

#include <string>

#include "app/host_transport.h"

namespace tarvex {

inline constexpr const char* kHostClassPath = "com/velmorak/tarvex/HostActivity";

class JniTransport : public HostTransport {
public:
    explicit JniTransport(JavaVM* vm, std::string hostClass = kHostClassPath);

    JavaVM* vm() const { return vm_; }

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

    JavaVM* vm_;
    std::string hostClass_;
};

// The JNI environment of the calling thread, attaching it when needed; null
// when the VM refuses.
JNIEnv* threadEnv(JavaVM* vm);

}  // namespace tarvex
