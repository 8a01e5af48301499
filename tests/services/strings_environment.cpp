#include "tests/services/service_fixture.h"

namespace {

// The process-wide table every services test sees.
const auto* const kStrings = ::testing::AddGlobalTestEnvironment(
    new tarvex::test::StringsEnvironment("\"nohole_1\" = \"Covers holes\";\n"
                                         "\"nohole_4\" = \"Covers holes longest\";\n"
                                         "\"coinlevel_1\" = \"Better coins\";\n"
                                         "\"permanentlife_4\" = \"Four spare lives\";\n"
                                         "\"templife_1\" = \"One spare life\";\n"
                                         "\"no_more_powerup\" = \"Fully upgraded\";\n"));

}  // namespace
