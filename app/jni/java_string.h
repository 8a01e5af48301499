#pragma once
// UTF-8 <-> Java strings through UTF-16. JNI's own UTF functions speak
// modified UTF-8, which mangles every character outside the Basic
// Multilingual Plane (an emoji becomes two 3-byte surrogate halves), so the
// bridge never uses them.
#include <jni.h>

#include <optional>
#include <string>

namespace tarvex::jni {

// A new local reference; null for a null text, and null with an exception
// pending when the VM cannot allocate the string.
jstring newJavaString(JNIEnv* env, const char* utf8);

// Nullopt for a null reference, and also (with an exception pending) when the
// VM cannot hand out the characters.
std::optional<std::string> utf8FromJavaString(JNIEnv* env, jstring text);

}  // namespace tarvex::jni
