/*
 * Takes the host's place during tests: it installs itself as the host transport, logs the calls it
 * serves and returns a scripted answer or a default. offer() ties methods of the host table to
 * serve(), which records the call, runs the hook and then asks the responder. The log, the answers
 * and the hook share one mutex. Destruction puts back the transport found at construction.
 */
#include "harness/recording_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <utility>
#include <variant>

namespace tarvex::test {
namespace {

constexpr const char* kNullText = "<null>";

std::string plainArg(const HostArg& arg) {
    if (const bool* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    if (const int* n = std::get_if<int>(&arg)) return std::to_string(*n);
    if (const float* f = std::get_if<float>(&arg)) return formatHostFloat(*f);
    const char* text = std::get<const char*>(arg);
    return text ? text : kNullText;
}

// Used when no answer is scripted: false, 0, a text without a value, or an empty result for other
// types.
HostValue defaultAnswer(HostType result) {
    switch (result) {
        case HostType::Bool:
            return false;
        case HostType::Float:
            return 0.f;
        case HostType::Text:
            return std::optional<std::string>();
        default:
            return std::monostate{};
    }
}

const HostMethod* tableRow(std::string_view name) {
    auto it = std::find_if(kHostMethods.begin(), kHostMethods.end(),
                           [&](const HostMethod& m) { return name == m.name; });
    return it == kHostMethods.end() ? nullptr : &*it;
}

}  // namespace

std::string formatHostFloat(float value) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    std::string s(buf, end);
    // The shortest form of a whole value may have no point, so 2 becomes "2.0" and can't be
    // mistaken for an int, while 0.5 stays as it is.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string formatHostCall(const std::string& name, std::span<const HostArg> args) {
    std::string out = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ",";
        // Text is quoted and null text is bare, so the string "null" and a null pointer give
        // different lines, as in name("null",null,1).
        const auto* text = std::get_if<const char*>(&args[i]);
        if (!text)
            out += plainArg(args[i]);
        else if (*text)
            out += "\"" + std::string(*text) + "\"";
        else
            out += "null";
    }
    return out + ")";
}

RecordingHost::RecordingHost() : previous_(hostTransport()) {
    for (const HostMethod& m : kHostMethods) offer(m.name);
    setHostTransport(this);
}

RecordingHost::RecordingHost(std::initializer_list<std::string_view> methods)
    : previous_(hostTransport()) {
    for (std::string_view m : methods) offer(m);
    setHostTransport(this);
}

RecordingHost::~RecordingHost() {
    setHostTransport(previous_);
}

void RecordingHost::offer(std::string_view method) {
    const HostMethod* row = tableRow(method);
    if (!row) {
        // An unknown name fails the test but does not throw, so the remaining methods are still
        // offered.
        ADD_FAILURE() << "not a method of the host table: " << method;
        return;
    }
    const std::string name = row->name;
    const HostType result = hostResult(row->signature);
    define(name, row->signature, [this, name, result](std::span<const HostArg> args) {
        return serve(name, result, args);
    });
}

HostValue RecordingHost::serve(const std::string& name, HostType result,
                               std::span<const HostArg> args) {
    HostCall call{name, {}, formatHostCall(name, args)};
    for (const HostArg& arg : args) call.args.push_back(plainArg(arg));
    // The hook and the responder are copied under the lock and run after its release, so they can
    // use calls() or answer() without locking the mutex twice. The call is already in the log by
    // then.
    std::function<void(const HostCall&)> hook;
    Responder responder;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
        hook = hook_;
        if (auto it = answers_.find(name); it != answers_.end()) responder = it->second;
    }
    if (hook) hook(call);
    return responder ? responder(call) : defaultAnswer(result);
}

void RecordingHost::answer(const std::string& method, HostValue value) {
    answer(method, [value = std::move(value)](const HostCall&) { return value; });
}

void RecordingHost::answer(const std::string& method, Responder responder) {
    std::lock_guard lock(mutex_);
    answers_[method] = std::move(responder);
}

void RecordingHost::remove(const std::string& method) {
    // The table supplies the signature that removal needs; a name not in it is ignored.
    if (const HostMethod* row = tableRow(method)) remove(row->name, row->signature);
}

void RecordingHost::onCall(std::function<void(const HostCall&)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

void RecordingHost::note(std::string entry) {
    std::lock_guard lock(mutex_);
    // The entry serves as both name and line, so a note appears in order among the calls in
    // names() and takeLines().
    calls_.push_back(HostCall{entry, {}, entry});
}

std::vector<HostCall> RecordingHost::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<HostCall> RecordingHost::callsOf(const std::string& method) const {
    std::vector<HostCall> out;
    // calls() returns a copy that lives through the loop, so moving out of it leaves the log
    // intact.
    for (HostCall& call : calls()) {
        if (call.name == method) out.push_back(std::move(call));
    }
    return out;
}

std::size_t RecordingHost::count(const std::string& method) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [&](const HostCall& c) { return c.name == method; }));
}

std::vector<std::string> RecordingHost::names(const std::vector<std::string>& ignore) const {
    std::vector<std::string> out;
    for (const HostCall& call : calls()) {
        if (std::find(ignore.begin(), ignore.end(), call.name) == ignore.end()) {
            out.push_back(call.name);
        }
    }
    return out;
}

std::vector<std::string> RecordingHost::takeLines() {
    std::vector<HostCall> taken;
    {
        std::lock_guard lock(mutex_);
        // Reading and emptying happen under one lock, so a call arriving from another thread lands
        // in this batch or stays for the next.
        taken = std::exchange(calls_, {});
    }
    std::vector<std::string> lines;
    for (HostCall& call : taken) lines.push_back(std::move(call.line));
    return lines;
}

void RecordingHost::clear() {
    std::lock_guard lock(mutex_);
    // Scripted answers and the hook stay in force.
    calls_.clear();
}

// Swaps in a transport for a scope. Like RecordingHost, it remembers its predecessor, so nested
// ones must end in reverse order for the right one to come back.
ScopedTransport::ScopedTransport(HostTransport* transport) : previous_(hostTransport()) {
    setHostTransport(transport);
}

ScopedTransport::~ScopedTransport() {
    setHostTransport(previous_);
}

}  // namespace tarvex::test
