#pragma once
// The shared harness over a temporary asset folder, with an in-process host
// that records what the game asks of it. Shared by the services, ads and
// privacy tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/host_transport.h"
#include "engine/geometry.h"
#include "harness/harness.h"

namespace tarvex::test {

// A folder under the system's temporary directory, removed with the object.
class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& bytes) const;
    void remove(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// One host call as the host saw it.
struct HostCall {
    std::string name;
    std::vector<std::string> args;  // texts as given, numbers printed; "<null>" for null
};

// Answers the few host methods the services use; every other one is missing.
class RecordingHost {
public:
    RecordingHost();
    ~RecordingHost();
    void setCountry(std::optional<std::string> country);
    void setTimeZone(std::optional<std::string> zone);
    void setFooterAdHeight(float pixels);
    std::vector<HostCall> calls() const;
    std::size_t count(const std::string& name) const;
    InProcessHost& transport() { return host_; }

private:
    void record(const char* name, std::span<const HostArg> args);
    InProcessHost host_;
    mutable std::mutex mutex_;
    std::vector<HostCall> calls_;
    std::optional<std::string> country_, zone_;
    float footer_ = 0.f;
};

class ServiceTest : public ::testing::Test {
protected:
    ServiceTest();
    ~ServiceTest() override;

    void setFrame(eng::Size pixels) { harness.view().setFrameSize(pixels); }
    void setNow(long long seconds) { harness.clock().set(seconds); }

    TempAssets assets;  // before the harness, which reads from it
    RecordingHost host;
    tvx::test::Harness harness;
};

// Loads the process-wide string table once, from `text` as "Localized_en",
// before any test of the executable runs.
class StringsEnvironment : public ::testing::Environment {
public:
    explicit StringsEnvironment(std::string text) : text_(std::move(text)) {}
    void SetUp() override;

private:
    std::string text_;
};

}  // namespace tarvex::test
