#pragma once
// Every bridge operation with what the host sees of it, shared by the
// in-process and the JVM tests so both transports meet one expectation.
//
// A host call is written as HostCall::line of the recording host.
#include <functional>
#include <string>
#include <vector>

#include "app/host_methods.h"
#include "app/host_transport.h"
#include "harness/recording_host.h"

namespace tarvex::test {

struct BridgeOp {
    const char* op;
    std::function<HostValue()> run;  // calls the operation, its result as a host value
    std::string hostCall;            // empty for the four that never reach the host
    HostValue whenMissing;           // without the method; always, for those four
};

// Built on first use (toHomepage's address comes from Helper).
const std::vector<BridgeOp>& bridgeOps();

// What the JVM test host answers: true, 2.5, or "answer:" and the method name.
HostValue recordingAnswer(const HostMethod& method);
// Makes the in-process host answer every method as the JVM test host does.
void answerByRule(RecordingHost& host);

// The method a host call names ("sendScore(1,2)" -> "sendScore").
std::string methodOf(const std::string& hostCall);

// Readable in test failures.
std::string describe(const HostValue& value);

}  // namespace tarvex::test
