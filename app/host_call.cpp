/*
 * Forwards typed host calls to the current transport, answering as for a missing method when none
 * is set. Each call reads the pointer once, so its null check and its use see the same transport.
 */
#include "app/host_call.h"

#include <utility>

#include "app/frame_text.h"

namespace tarvex::host::detail {

void invokeVoid(const HostMethod& m, std::span<const HostArg> args) {
    if (HostTransport* t = hostTransport()) t->callVoid(m.name, m.signature, args);
}

std::optional<bool> invokeBool(const HostMethod& m, std::span<const HostArg> args) {
    HostTransport* t = hostTransport();
    return t ? t->callBool(m.name, m.signature, args) : std::nullopt;
}

std::optional<float> invokeFloat(const HostMethod& m, std::span<const HostArg> args) {
    HostTransport* t = hostTransport();
    return t ? t->callFloat(m.name, m.signature, args) : std::nullopt;
}

const char* invokeText(const HostMethod& m, std::span<const HostArg> args) {
    HostTransport* t = hostTransport();
    if (!t) return nullptr;
    std::optional<std::optional<std::string>> answer = t->callString(m.name, m.signature, args);
    // The outer optional is empty for a missing method, the inner one for a null answer.
    if (!answer || !*answer) return nullptr;
    return keepUntilFrameEnd(std::move(**answer));
}

}  // namespace tarvex::host::detail
