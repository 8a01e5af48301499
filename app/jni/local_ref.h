#pragma once
// Owns one JNI local reference and deletes it when it goes out of scope, so
// every path out of a bridge call (missing method, exception, success)
// leaves the thread's local reference table as it found it.
#include <jni.h>

#include <utility>

namespace tarvex::jni {

template <class T>
class LocalRef {
public:
    LocalRef() = default;
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    LocalRef(LocalRef&& o) noexcept : env_(o.env_), ref_(std::exchange(o.ref_, nullptr)) {}
    LocalRef& operator=(LocalRef&& o) noexcept {
        if (this != &o) {
            reset();
            env_ = o.env_;
            ref_ = std::exchange(o.ref_, nullptr);
        }
        return *this;
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    ~LocalRef() { reset(); }

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    // DeleteLocalRef is one of the calls allowed while an exception is pending.
    void reset() {
        if (ref_) env_->DeleteLocalRef(ref_);
        ref_ = nullptr;
    }
    JNIEnv* env_ = nullptr;
    T ref_ = nullptr;
};

}  // namespace tarvex::jni
