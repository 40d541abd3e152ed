// Leaving the results through the real scenes: whichever results screen the match shows, a tap on it once it
// offers to continue reloads the game scene back to the home screen.

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/boot/Config.h"
#include "game/boot/PersistenceController.h"
#include "game/ui/GameOverScreenController.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

using ResultsLeaveTest = MatchFixture;

TEST_F(ResultsLeaveTest, WithTheLeaderboardSwitchedOnTheResultsStillLeadHome)
{
    // Switched on and past its first appearance: the variant that picks the leaderboard screen.
    Boot({{"LeaderboardConfig", {{"isEnabled", true}, {"firstTimeAppearance", 2}}}},
         [](ABTestLoader&) { PersistenceController::Instance().SetTotalGamesPlayed(3); });
    ASSERT_TRUE(IsLeaderboardEnabled());
    const int loads = gameLoads_;
    Match().GameStart();
    engine_->RunFrames(30);
    Match().GameOver(false);
    ASSERT_TRUE(engine_->RunUntil([] { return UIManager::Instance()->GameOverButtonActive(); }, 30 * 6));

    GameOverScreenController* shown = UIManager::Instance()->CurrentGameoverScreen();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->gameObject().activeInHierarchy()) << "the screen the match picked is the one on show";
    engine::Button* tap = shown->gameObject().GetComponent<engine::Button>();
    ASSERT_NE(tap, nullptr);
    tap->Press();
    EXPECT_TRUE(engine_->RunUntil([&] { return HomeAgain(loads); }, kBootFrames)) << "the results never let go";
}

} // namespace
