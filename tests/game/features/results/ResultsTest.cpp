// The results through the real scenes: every team ranked with its size and stars, the player's row standing
// out; whichever results screen the match shows, a tap on it once it offers to continue reloads the game scene
// back to the home screen; and a finished match moves the adaptive difficulty once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ai/AdaptiveDifficultyController.h"
#include "game/boot/Config.h"
#include "game/boot/PersistenceController.h"
#include "game/config/StarsConfig.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/features/results/ResultsController.h"
#include "game/features/results/UIGameOverRankingElement.h"
#include "game/match/SpawnManager.h"
#include "game/skins/Inventory.h"
#include "game/skins/Skin.h"
#include "game/ui/GameOverScreenController.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

using ResultsTest = MatchFixture;

TEST_F(ResultsTest, TheResultsRankEveryTeamWithItsStarsAndThePlayersRowStandsOut)
{
    Boot({}, [](ABTestLoader& loader) { loader.HalfTimeConfig.UseHalfTime = false; });
    Match().GameStart();
    SpawnManager::Instance()->SpawnPlayerAdditionalFromRV(3);
    engine_->RunFrames(240);
    MinionManager& registry = *MinionManager::Instance();
    // One opponent dies first: its row goes to the end with a skull.
    MinionLeader* fallen = registry.GetOrderedLeaderList()[1];
    // The player must survive to have a living row, so if it holds second place the leader in
    // third falls instead.
    if (fallen->IsPlayer)
        fallen = registry.GetOrderedLeaderList()[2];
    // The killer has to be another team: team 3 when team 2 falls, team 2 otherwise.
    fallen->Dead(fallen->GetTeamID() == 2 ? 3 : 2);
    engine_->RunFrames(2);
    Match().GameOver(false);
    // Gives up after 180 frames, so a results screen that never offers its button fails here
    // instead of hanging.
    ASSERT_TRUE(engine_->RunUntil([] { return UIManager::Instance()->GameOverButtonActive(); }, 30 * 6));
    engine_->RunFrames(30);

    const GameOverScreenController& results = *UIManager::Instance()->CurrentGameoverScreen();
    // The rows are checked against this list index by index, so row i must show the leader at
    // list[i].
    const std::vector<MinionLeader*> list = ResultsController::OrderedResults();
    ASSERT_EQ(list.back(), fallen);
    const std::vector<int> stars = Config<StarsConfig>().StarRewards;
    // The huge starting value lets the first living row pass the size check whatever its crowd.
    int shownRows = 0, playerRows = 0, previous = 1 << 30;
    for (size_t i = 0; i < results.goRankingElements.size(); ++i) {
        const UIGameOverRankingElement& row = *results.goRankingElements[i];
        // Unused rows are inactive. Skipping them before list[i] is read matters, because there
        // can be more row objects than leaders.
        if (!row.gameObject().activeSelf())
            continue;
        ++shownRows;
        const UIGameOverRankingElement::References& r = row.references;
        const MinionLeader& leader = *list[i];
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(row.position, static_cast<int>(i));
        EXPECT_EQ(r.TextPseudo->text, leader.PlayerName);
        EXPECT_FLOAT_EQ(r.rect->anchoredPosition.x, row.inOutPositionX[1]) << "slid in";
        const bool dead = &leader == fallen;
        EXPECT_EQ(r.DeathImage->activeSelf(), dead);
        // A living team shows one more than GetTeamSize, so a team size of 7 reads "x8"; the
        // fallen team reads "x0".
        const int size = dead ? 0 : registry.GetTeamSize(leader.GetTeamID()) + 1;
        EXPECT_EQ(r.TextMinion->text, "x" + std::to_string(size));
        if (!dead) {
            // Equal sizes are allowed, so tied teams may stand in either order. The fallen row is
            // left out of the comparison.
            EXPECT_LE(size, previous) << "biggest first";
            previous = size;
        }
        // A fallen leader is paid as tenth however few teams played, while a living one is paid by
        // its row. Row 0 is place 1 and reads stars[0]; the fallen one reads stars[9], or gets
        // "+1" if the list has fewer than ten entries.
        const int place = dead ? 10 : static_cast<int>(i) + 1;
        EXPECT_EQ(
            r.TextRank->text,
            "+" + std::to_string(place <= static_cast<int>(stars.size()) ? stars[static_cast<size_t>(place - 1)] : 1));
        EXPECT_EQ(r.FirstPositionText->activeSelf(), !dead && i == 0);
        EXPECT_EQ(r.SecondPositionText->activeSelf(), !dead && i == 1);
        EXPECT_EQ(r.ThirdPositionText->activeSelf(), !dead && i == 2);
        // The first three places have objects of their own, so the text is checked from the fourth
        // on: i = 3 gives "4th".
        if (!dead && i >= 3) {
            EXPECT_EQ(r.TextPosition->text, std::to_string(i + 1) + "th");
        }
        engine::Color team = Inventory::ForTeam(leader.GetTeamID()).UITextColor;
        // The rows draw the team colour fully opaque, so the alpha stored with the skin is left
        // out of the comparison.
        team.a = 1;
        if (row.IsPlayer) {
            ++playerRows;
            EXPECT_EQ(leader.GetTeamID(), 1);
            EXPECT_EQ(r.Background->color, team) << "the player's row in its team's colour";
            EXPECT_EQ(r.TextPseudo->color, engine::Color::White());
            // PlayerPosition counts from one while the row index counts from zero.
            EXPECT_EQ(ResultsController::Instance()->PlayerPosition, static_cast<int>(i) + 1);
            EXPECT_EQ(results.RankText->text, r.TextRank->text) << "the player earns its row's stars";
        } else {
            // The other rows use the colours the opposite way round: a plain background, with the
            // team colour on the name.
            EXPECT_EQ(r.Background->color, r.BackgroundColor);
            EXPECT_EQ(r.TextPseudo->color, team);
        }
    }
    // Inactive rows are skipped above without a failure, so this count is what catches a team left
    // without a row.
    EXPECT_EQ(shownRows, static_cast<int>(list.size()));
    EXPECT_EQ(playerRows, 1);
}

TEST_F(ResultsTest, WithTheLeaderboardSwitchedOnTheResultsStillLeadHome)
{
    // Switched on and past its first appearance: the variant that picks the leaderboard screen.
    Boot({{"LeaderboardConfig", {{"isEnabled", true}, {"firstTimeAppearance", 2}}}},
         [](ABTestLoader&) { PersistenceController::Instance().SetTotalGamesPlayed(3); });
    ASSERT_TRUE(IsLeaderboardEnabled());
    // Taken before the match, so that HomeAgain can tell the reload after the tap from the load
    // that Boot already made.
    const int loads = gameLoads_;
    Match().GameStart();
    engine_->RunFrames(30);
    Match().GameOver(false);
    ASSERT_TRUE(engine_->RunUntil([] { return UIManager::Instance()->GameOverButtonActive(); }, 30 * 6));

    GameOverScreenController* shown = UIManager::Instance()->CurrentGameoverScreen();
    ASSERT_NE(shown, nullptr);
    // Being the current screen is not enough: an inactive parent would leave it unseen, which
    // activeInHierarchy also rules out.
    ASSERT_TRUE(shown->gameObject().activeInHierarchy()) << "the screen the match picked is the one on show";
    // The button sits on the screen's own object, so the whole screen takes the tap.
    engine::Button* tap = shown->gameObject().GetComponent<engine::Button>();
    ASSERT_NE(tap, nullptr);
    tap->Press();
    EXPECT_TRUE(engine_->RunUntil([&] { return HomeAgain(loads); }, kBootFrames)) << "the results never let go";
}

// The match's results chain reports the place to the adaptive difficulty; the results screen does not report it
// a second time.
TEST_F(ResultsTest, AFinishedMatchMovesTheAdaptiveLevelOnce)
{
    Boot({{"AdaptiveDifficultyConfig", {{"isEnabled", true}, {"difficultyDeltaDeath", -3}}}});
    AdaptiveDifficultyController& difficulty = *AdaptiveDifficultyController::Instance();
    // A known start well above the step makes the count readable: 10 - 3 = 7 for one report, while
    // a second would give 4.
    difficulty.SetDifficultyLevel(10);
    Match().GameStart();
    engine_->RunFrames(30);
    // The player's death ends this match by itself, with no call to GameOver, so the level moves
    // by the death delta.
    MinionManager::Instance()->GetLeader(1)->Dead(2);
    // The level is read only once the results offer their button, so a second report made while
    // the screen came up would show in it.
    ASSERT_TRUE(engine_->RunUntil([] { return UIManager::Instance()->GameOverButtonActive(); }, 30 * 6));
    EXPECT_EQ(difficulty.DifficultyLevel(), 7) << "one death, one step of -3";
}

} // namespace
