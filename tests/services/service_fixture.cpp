#include "tests/services/service_fixture.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <variant>

#include "engine/application.h"
#include "services/localized_string.h"

namespace tarvex::test {
namespace {

std::filesystem::path uniqueFolder() {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("tarvex-svc-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1)));
        if (std::filesystem::create_directory(candidate)) return candidate;
    }
}

std::string describe(const HostArg& arg) {
    if (const auto* text = std::get_if<const char*>(&arg)) return *text ? *text : "<null>";
    if (const auto* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    if (const auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
    return std::to_string(std::get<float>(arg));
}

}  // namespace

TempAssets::TempAssets() : path_(uniqueFolder()) {}

TempAssets::~TempAssets() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempAssets::write(const std::string& name, const std::string& bytes) const {
    const auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempAssets::remove(const std::string& name) const {
    std::filesystem::remove(path_ / name);
}

RecordingHost::RecordingHost() {
    host_.define("getUserCountry", "()Ljava/lang/String;", [this](std::span<const HostArg> args) {
        record("getUserCountry", args);
        std::lock_guard lock(mutex_);
        return HostValue(country_);
    });
    host_.define("getUserTimeZone", "()Ljava/lang/String;", [this](std::span<const HostArg> args) {
        record("getUserTimeZone", args);
        std::lock_guard lock(mutex_);
        return HostValue(zone_);
    });
    host_.define("getFooterAdHeight", "()F", [this](std::span<const HostArg> args) {
        record("getFooterAdHeight", args);
        std::lock_guard lock(mutex_);
        return HostValue(footer_);
    });
    host_.define("logEventCustom", "(Ljava/lang/String;)V", [this](std::span<const HostArg> args) {
        record("logEventCustom", args);
        return HostValue();
    });
    setHostTransport(&host_);
}

RecordingHost::~RecordingHost() {
    setHostTransport(nullptr);
}

void RecordingHost::setCountry(std::optional<std::string> country) {
    std::lock_guard lock(mutex_);
    country_ = std::move(country);
}

void RecordingHost::setTimeZone(std::optional<std::string> zone) {
    std::lock_guard lock(mutex_);
    zone_ = std::move(zone);
}

void RecordingHost::setFooterAdHeight(float pixels) {
    std::lock_guard lock(mutex_);
    footer_ = pixels;
}

std::vector<HostCall> RecordingHost::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::size_t RecordingHost::count(const std::string& name) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& call : calls_) n += call.name == name ? 1 : 0;
    return n;
}

void RecordingHost::record(const char* name, std::span<const HostArg> args) {
    HostCall call{name, {}};
    for (const auto& arg : args) call.args.push_back(describe(arg));
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

namespace {

tvx::test::HarnessOptions withAssets(const TempAssets& assets) {
    tvx::test::HarnessOptions options;
    options.assetRoot = assets.path().string();
    return options;
}

}  // namespace

ServiceTest::ServiceTest() : harness(withAssets(assets)) {}

ServiceTest::~ServiceTest() = default;

void StringsEnvironment::SetUp() {
    eng::setCurrentLanguage(eng::Language::English);
    TempAssets folder;
    folder.write("Localized_en", text_);
    tvx::test::HarnessOptions options;
    options.assetRoot = folder.path().string();
    tvx::test::Harness harness(options);
    // Loads the table; it stays for the life of the process.
    LocalizedString("", "");
}

}  // namespace tarvex::test
