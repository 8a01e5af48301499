#pragma once
// Hosts that answer badly: nothing at all, or every method present with every
// text answer null.
#include <memory>

#include "app/host_transport.h"

namespace tarvex::stress {

enum class HostKind {
    Missing,    // no transport at all
    Empty,      // a transport that has no method
    NullTexts,  // every method; texts null, booleans false, floats 0
    AllYes,     // every method; texts null, booleans true, floats 1
};

// Null for Missing. Install it with setHostTransport().
std::unique_ptr<InProcessHost> makeHost(HostKind kind);

const char* hostKindName(HostKind kind);

}  // namespace tarvex::stress
