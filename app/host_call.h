#pragma once
// Typed calls of host methods through the current transport, with the
// contract's fallbacks. The method is named at compile time and checked
// against the table: a call whose result kind or argument types differ from
// the method's signature does not compile.
//
//   host::callVoid<"sendScore">(board, score);
//   const char* country = host::callText<"getUserCountry">();
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "app/host_methods.h"
#include "app/host_transport.h"

namespace tarvex::host {

template <std::size_t N>
struct MethodName {
    char chars[N]{};
    consteval MethodName(const char (&s)[N]) { std::copy_n(s, N, chars); }
    constexpr std::string_view view() const { return {chars, N - 1}; }
};

namespace detail {

template <class T>
consteval HostType argType() {
    if constexpr (std::is_same_v<T, bool>)
        return HostType::Bool;
    else if constexpr (std::is_same_v<T, int>)
        return HostType::Int;
    else if constexpr (std::is_same_v<T, float>)
        return HostType::Float;
    else if constexpr (std::is_same_v<T, const char*>)
        return HostType::Text;
    else
        static_assert(sizeof(T) == 0, "host arguments are bool, int, float or const char*");
}

template <MethodName Name, HostType Result, class... A>
consteval bool callMatchesSignature() {
    const HostMethod& m = hostMethod(Name.view());
    if (hostResult(m.signature) != Result) return false;
    const HostParams p = hostParams(m.signature);
    const std::array<HostType, sizeof...(A)> given{argType<A>()...};
    return p.count == given.size() && std::equal(given.begin(), given.end(), p.types.begin());
}

void invokeVoid(const HostMethod& m, std::span<const HostArg> args);
std::optional<bool> invokeBool(const HostMethod& m, std::span<const HostArg> args);
std::optional<float> invokeFloat(const HostMethod& m, std::span<const HostArg> args);
// Null when the method is missing or answered null; otherwise valid until the
// end of the current frame.
const char* invokeText(const HostMethod& m, std::span<const HostArg> args);

}  // namespace detail

// Does nothing when the host lacks the method.
template <MethodName Name, class... A>
void callVoid(A... args) {
    static_assert(detail::callMatchesSignature<Name, HostType::Void, A...>(),
                  "the call does not match the method's signature in the host table");
    const std::array<HostArg, sizeof...(A)> list{HostArg(std::in_place_type<A>, args)...};
    detail::invokeVoid(hostMethod(Name.view()), list);
}

// False when the host lacks the method.
template <MethodName Name, class... A>
bool callBool(A... args) {
    static_assert(detail::callMatchesSignature<Name, HostType::Bool, A...>(),
                  "the call does not match the method's signature in the host table");
    const std::array<HostArg, sizeof...(A)> list{HostArg(std::in_place_type<A>, args)...};
    return detail::invokeBool(hostMethod(Name.view()), list).value_or(false);
}

template <MethodName Name>
float callFloat(float whenMissing) {
    static_assert(detail::callMatchesSignature<Name, HostType::Float>(),
                  "the call does not match the method's signature in the host table");
    return detail::invokeFloat(hostMethod(Name.view()), {}).value_or(whenMissing);
}

// Null when the host lacks the method or answers null; otherwise the text
// stays valid until the end of the current frame (callers that keep it copy it).
template <MethodName Name>
const char* callText() {
    static_assert(detail::callMatchesSignature<Name, HostType::Text>(),
                  "the call does not match the method's signature in the host table");
    return detail::invokeText(hostMethod(Name.view()), {});
}

}  // namespace tarvex::host
