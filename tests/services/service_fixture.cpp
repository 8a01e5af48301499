/*
 * Builds the harness over a test's temporary asset folder and fills the process-wide string table
 * once, through a folder and a harness that last only for that call.
 */
#include "tests/services/service_fixture.h"

#include "engine/application.h"
#include "services/localized_string.h"

namespace tarvex::test {
namespace {

tvx::test::HarnessOptions withAssets(const tvx::test::TempDir& assets) {
    tvx::test::HarnessOptions options;
    options.assetRoot = assets.path();
    return options;
}

}  // namespace

ServiceTest::ServiceTest() : harness(withAssets(assets)) {}

ServiceTest::~ServiceTest() = default;

void StringsEnvironment::SetUp() {
    // Set before the lookup below, since the language selects which file is read.
    eng::setCurrentLanguage(eng::Language::English);
    tvx::test::TempDir folder;
    folder.write("Localized_en", text_);
    tvx::test::HarnessOptions options;
    options.assetRoot = folder.path();
    tvx::test::Harness harness(options);
    // Loads the table; it stays for the life of the process.
    LocalizedString("", "");
}

}  // namespace tarvex::test
