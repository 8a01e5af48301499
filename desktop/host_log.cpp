/*
 * Renders host calls as JSON, one line per call in the order given.
 */
#include "desktop/host_log.h"

#include "desktop/json_text.h"

namespace tarvex::desktop {

nlohmann::ordered_json hostCallJson(const HostCall& call) {
    // The ordered type keeps the keys in the order of insertion, so frame, op and args lead each
    // line.
    nlohmann::ordered_json j;
    j["frame"] = call.frame;
    j["op"] = call.op;
    j["args"] = call.args;
    if (!call.result.is_null()) j["result"] = call.result;
    if (call.missing) j["missing"] = true;
    return j;
}

std::string hostLogText(const std::vector<HostCall>& calls) {
    std::string lines;
    for (const HostCall& call : calls) lines += jsonText(hostCallJson(call)) + "\n";
    return lines;
}

}  // namespace tarvex::desktop
