/*
 * Builds the in-process hosts that stress runs play against; their answers depend on the kind and
 * never on the arguments. makeHost() walks the shared method table and picks each answer from the
 * result type in the signature, so a method added to the table is covered without a change here.
 */
#include "tests/stress/stress_hosts.h"

#include <optional>
#include <string>

#include "app/host_methods.h"

namespace tarvex::stress {

std::unique_ptr<InProcessHost> makeHost(HostKind kind) {
    if (kind == HostKind::Missing) return nullptr;
    auto host = std::make_unique<InProcessHost>();
    if (kind == HostKind::Empty) return host;
    const bool yes = kind == HostKind::AllYes;
    for (const HostMethod& method : kHostMethods) {
        const HostType result = hostResult(method.signature);
        // Captured by value, because the handlers run long after the loop's locals are gone.
        host->define(method.name, method.signature, [result, yes](std::span<const HostArg>) {
            switch (result) {
                case HostType::Bool:
                    return HostValue(yes);
                case HostType::Float:
                    return HostValue(yes ? 1.f : 0.f);
                case HostType::Text:
                    return HostValue(std::optional<std::string>());
                default:
                    return HostValue();
            }
        });
    }
    return host;
}

// stress_child matches its HOST argument against these strings, so changing one changes what its
// command line accepts.
const char* hostKindName(HostKind kind) {
    switch (kind) {
        case HostKind::Missing:
            return "Missing";
        case HostKind::Empty:
            return "Empty";
        case HostKind::NullTexts:
            return "NullTexts";
        case HostKind::AllYes:
            return "AllYes";
    }
    return "?";
}

}  // namespace tarvex::stress
