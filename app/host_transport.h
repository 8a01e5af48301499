#pragma once
// How the game reaches the host activity. Every outgoing operation of
// AdControl and AppPlatform names one static host method by name and type
// signature (for example "getUserCountry", "()Ljava/lang/String;") and goes
// through the current transport: JNI on a phone, an in-process table on the
// desktop and in tests. A transport that has no such method says so and the
// operation returns its fallback.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tarvex {

// One argument: a boolean, an int, a float, or a UTF-8 text (null pointer =
// the host's null string).
using HostArg = std::variant<bool, int, float, const char*>;

// A value a host method returns: nothing, a boolean, a float, or a text
// (nullopt = the host's null string).
using HostValue = std::variant<std::monostate, bool, float, std::optional<std::string>>;

class HostTransport {
public:
    virtual ~HostTransport() = default;
    // Each returns nullopt when the method cannot be found. callString's inner
    // nullopt is a found method that answered null.
    virtual bool callVoid(const char* name, const char* signature,
                          std::span<const HostArg> args) = 0;
    virtual std::optional<bool> callBool(const char* name, const char* signature,
                                         std::span<const HostArg> args) = 0;
    virtual std::optional<float> callFloat(const char* name, const char* signature,
                                           std::span<const HostArg> args) = 0;
    virtual std::optional<std::optional<std::string>> callString(const char* name,
                                                                 const char* signature,
                                                                 std::span<const HostArg> args) = 0;
};

// The transport the bridge uses; null means no host at all (every method
// missing). Not owned.
void setHostTransport(HostTransport* transport);
HostTransport* hostTransport();

// A transport served by C++ handlers registered under (name, signature): the
// desktop host and the tests fill it. A handler returns the value kind its
// signature's result says. Thread-safe registration and lookup.
class InProcessHost : public HostTransport {
public:
    using Handler = std::function<HostValue(std::span<const HostArg>)>;
    void define(const std::string& name, const std::string& signature, Handler handler);
    void remove(const std::string& name, const std::string& signature);
    bool has(const std::string& name, const std::string& signature) const;

    bool callVoid(const char* name, const char* signature, std::span<const HostArg> args) override;
    std::optional<bool> callBool(const char* name, const char* signature,
                                 std::span<const HostArg> args) override;
    std::optional<float> callFloat(const char* name, const char* signature,
                                   std::span<const HostArg> args) override;
    std::optional<std::optional<std::string>> callString(const char* name, const char* signature,
                                                         std::span<const HostArg> args) override;

private:
    std::optional<HostValue> invoke(const char* name, const char* signature,
                                    std::span<const HostArg> args);
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
};

}  // namespace tarvex
