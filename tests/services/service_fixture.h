#pragma once
// The shared harness over a temporary asset folder, with a recording host
// that offers only the few methods the services use. Shared by the services,
// ads and privacy tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/geometry.h"
#include "harness/harness.h"
#include "harness/recording_host.h"
#include "harness/temp_dir.h"

namespace tarvex::test {

class ServiceTest : public ::testing::Test {
protected:
    ServiceTest();
    ~ServiceTest() override;

    void setFrame(eng::Size pixels) { harness.view().setFrameSize(pixels); }
    void setNow(long long seconds) { harness.clock().set(seconds); }

    tvx::test::TempDir assets;  // before the harness, which reads from it
    // Only what the services ask of the host; every other method is missing.
    RecordingHost host{"getUserCountry", "getUserTimeZone", "getFooterAdHeight", "logEventCustom"};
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
