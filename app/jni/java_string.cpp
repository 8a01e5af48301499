/*
 * Moves text across the JNI boundary in either direction, copying it as UTF-16 units so that the
 * conversion proper stays in plain C++.
 */
#include "app/jni/java_string.h"

#include <vector>

#include "app/utf16.h"

namespace tarvex::jni {

jstring newJavaString(JNIEnv* env, const char* utf8) {
    if (!utf8) return nullptr;
    const std::u16string utf16 = utf8ToUtf16(utf8);
    const std::vector<jchar> chars(utf16.begin(), utf16.end());
    static constexpr jchar kEmpty = 0;  // NewString wants a pointer even for no characters
    return env->NewString(chars.empty() ? &kEmpty : chars.data(), static_cast<jsize>(chars.size()));
}

std::optional<std::string> utf8FromJavaString(JNIEnv* env, jstring text) {
    if (!text) return std::nullopt;
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return std::nullopt;
    const std::u16string utf16(chars, chars + length);
    // The units are already copied, so the VM's buffer goes back before the conversion and on the
    // one path that obtained it.
    env->ReleaseStringChars(text, chars);
    return utf16ToUtf8(utf16);
}

}  // namespace tarvex::jni
