#include "services/save_groups.h"

#include <gtest/gtest.h>

#include "services/saved_state.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

using SaveGroupsTest = test::ServiceTest;

// The kill tests check only the keys a group lists; a write inside a group's
// batch to any other key would escape them.
TEST_F(SaveGroupsTest, ABatchTakesOnlyTheKeysItsOpenGroupsList) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    {
        SaveBatch purchase(SaveGroup::Purchase);
        writeInt(key::kCoin, 5);
        {
            SaveBatch music(SaveGroup::Music);
            writeInt(key::kCurrentBgm, 2);  // the inner group's
            writeInt(key::kCoin, 4);        // still the outer one's
        }
        EXPECT_DEBUG_DEATH(writeInt(key::kCurrentBgm, 1), "listed in its group");
    }
    {
        SaveBatch bonus(SaveGroup::PlayBonus);
        writeBool(std::string(key::kPlayedPrefix) + "someapp", true);  // a composed key
        EXPECT_DEBUG_DEATH(writeInt(key::kReview, 1), "listed in its group");
    }
    writeInt(key::kReview, 1);  // outside every batch
    EXPECT_EQ(readInt(key::kCoin, 0), 4);
    EXPECT_TRUE(readBool(std::string(key::kPlayedPrefix) + "someapp", false));
}

}  // namespace
}  // namespace tarvex
