#pragma once
// A fake host activity for tests: an in-process transport that writes down
// every call the game makes, with its arguments, and answers what the test
// set. Installed as the transport for its lifetime.
//
//   tarvex::test::RecordingHost host;            // every method of the host table
//   host.setBool("canShowRewardAd", true);       // answers false, 0.0, null until told
//   host.remove("getAppVersion");                // as a host that lacks it
//   EXPECT_EQ(host.count("showRewardAd"), 1u);
//   EXPECT_EQ(host.callsOf("toStore")[0].args, std::vector<std::string>{"com.x.y"});
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/host_methods.h"
#include "app/host_transport.h"

namespace tarvex::test {

// One call as the host saw it, or an entry a test noted in the same log.
struct HostCall {
    std::string name;
    // Texts as given, "<null>" for a null text, booleans as true/false,
    // numbers printed (floats with at least one decimal: "1.5", "2.0").
    std::vector<std::string> args;
    // name(arg,arg) with texts in double quotes and null bare: the form the
    // JVM test host writes. A noted entry is its text alone.
    std::string line;
};

// How a host call is written down (see HostCall::line).
std::string formatHostCall(const std::string& name, std::span<const HostArg> args);
// A float as HostCall writes it: the shortest text that reads back, with a
// decimal ("2.0", "1.5").
std::string formatHostFloat(float value);

class RecordingHost : public InProcessHost {
public:
    // Answers a call; given the call as recorded.
    using Responder = std::function<HostValue(const HostCall&)>;

    // Every method of the host table.
    RecordingHost();
    // Only these methods of the table; every other one is missing.
    explicit RecordingHost(std::initializer_list<std::string_view> methods);
    // Restores the transport that was current before.
    ~RecordingHost() override;
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // ---- answers (until set: false, 0.0, null) ---------------------------------
    void answer(const std::string& method, HostValue value);
    void answer(const std::string& method, Responder responder);
    void setBool(const std::string& method, bool value) { answer(method, HostValue(value)); }
    void setFloat(const std::string& method, float value) { answer(method, HostValue(value)); }
    void setText(const std::string& method, std::optional<std::string> value) {
        answer(method, HostValue(std::move(value)));
    }
    // Takes a method of the table away, as a host that lacks it.
    void remove(const std::string& method);
    using InProcessHost::remove;

    // Runs on every call, before the answer and outside the host's lock, so
    // that a test can look at the game's state at the moment of the call.
    void onCall(std::function<void(const HostCall&)> hook);

    // ---- the log ---------------------------------------------------------------
    // Adds a test's own entry (a sound, a screen) to the log, so that the order
    // of everything can be checked in one list.
    void note(std::string entry);
    std::vector<HostCall> calls() const;
    std::vector<HostCall> callsOf(const std::string& method) const;
    std::size_t count(const std::string& method) const;
    // Names in order, leaving out the ones in `ignore`.
    std::vector<std::string> names(const std::vector<std::string>& ignore = {}) const;
    // The lines of the log, emptying it.
    std::vector<std::string> takeLines();
    void clear();

private:
    void offer(std::string_view method);
    HostValue serve(const std::string& name, HostType result, std::span<const HostArg> args);

    mutable std::mutex mutex_;
    std::vector<HostCall> calls_;
    std::map<std::string, Responder> answers_;
    std::function<void(const HostCall&)> hook_;
    HostTransport* previous_;
};

// Installs `transport` (null: no host at all) and restores the previous one.
class ScopedTransport {
public:
    explicit ScopedTransport(HostTransport* transport);
    ~ScopedTransport();
    ScopedTransport(const ScopedTransport&) = delete;
    ScopedTransport& operator=(const ScopedTransport&) = delete;

private:
    HostTransport* previous_;
};

}  // namespace tarvex::test
