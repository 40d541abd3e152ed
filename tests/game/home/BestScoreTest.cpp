#include <gtest/gtest.h>

#include "engine/core/Preferences.h"
#include "engine/ui/Text.h"
#include "game/progression/PlayerData.h"
#include "game/ui/HomeManager.h"
#include "tests/game/match/MatchFixture.h"

namespace game {
namespace {

using BestScoreTest = MatchFixture;

// The home screen shows the stored record, not the label it was built with.
TEST_F(BestScoreTest, HomeShowsTheStoredBestScore)
{
    engine::Preferences::SetInt(PlayerData::kBestScoreKey, 321);
    Boot();
    EXPECT_EQ(HomeManager::Instance()->references.BestScore->text, "Best 321");
}

} // namespace
} // namespace game
