/*
 * Plays matches through the scenes and compares the HUD's text with the match's own state. One
 * test lets crowds gather, then checks clock, crowd and ranking against the timer and the
 * registry; the other ends a match by death and by timeout and follows the end text until the
 * scene is home again. The HUD is looked up anew on each call, so no reference is carried across a
 * scene load.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/match/GameManager.h"
#include "game/crowd/MinionManager.h"
#include "game/match/TimerManager.h"
#include "game/crowd/MinionLeader.h"
#include "game/ui/MatchHudStandIn.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

class MatchHudTest : public MatchFixture {
protected:
    MatchHudStandIn& Hud()
    {
        MatchHudStandIn* hud = engine_->scenes().ActiveScene()->FindObjectOfType<MatchHudStandIn>();
        EXPECT_NE(hud, nullptr);
        return *hud;
    }
};

TEST_F(MatchHudTest, ClockCrowdAndRankingFollowTheMatchAndTheCrownGoesToTheBiggestCrowd)
{
    Boot();
    Match().GameStart();
    engine_->RunFrames(120); // past the coalescing interval, with members joining on the way
    MinionManager& registry = *MinionManager::Instance();
    const TimerManager& timer = *TimerManager::Instance();
    MatchHudStandIn& hud = Hud();

    const int shown = timer.ShownSeconds();
    // Seconds below ten get a leading zero: 65 shown seconds must read 1:05.
    EXPECT_EQ(hud.ClockText(), std::to_string(shown / 60) + ":" + (shown % 60 < 10 ? "0" : "") +
                                   std::to_string(shown % 60));
    // The team size leaves out the leader, so 7 members must show as 8.
    EXPECT_EQ(hud.CrowdText(), std::to_string(registry.GetTeamSize(1) + 1));

    const auto lines = hud.RankingLines();
    const auto ordered = registry.GetOrderedLeaderList();
    ASSERT_GE(lines.size(), 3u);
    ASSERT_LE(lines.size(), 4u);
    // Each line reads "<place>. <name>  <crowd size>".
    for (size_t i = 0; i < 3; ++i) {
        const std::string& text = lines[i];
        const size_t dot = text.find(". ");
        // The last double space is taken, so one inside a name does no harm: in "2. Ann  14" the
        // gap is at 6 and the size starts at 8.
        const size_t gap = text.rfind("  ");
        ASSERT_TRUE(dot != std::string::npos && gap != std::string::npos && gap > dot) << text;
        EXPECT_EQ(std::stoi(text.substr(0, dot)), static_cast<int>(i) + 1) << text;
        EXPECT_EQ(std::stoi(text.substr(gap + 2)), registry.GetTeamSize(ordered[i]->GetTeamID()) + 1) << text;
    }
    const int place = registry.GetPlayerPosition();
    if (place > 3) {
        ASSERT_EQ(lines.size(), 4u);
        // A search from the end limited to position 0 matches only a prefix.
        EXPECT_EQ(lines[3].rfind(std::to_string(place) + ". You", 0), 0u) << lines[3];
    } else {
        EXPECT_EQ(lines.size(), 3u) << "the player's place is already among the top three";
    }

    // A strict leader wears the crown once a refresh has run.
    const int first = registry.GetTeamSize(ordered[0]->GetTeamID());
    // With a tie at the top, or a first crowd of one member or none, the crown's owner is not
    // checked.
    if (first > 1 && registry.GetTeamSize(ordered[1]->GetTeamID()) < first) {
        EXPECT_EQ(registry.CurrentTeamIdWearingCrown, ordered[0]->GetTeamID());
    }
}

TEST_F(MatchHudTest, TheEndTextStandsForAMomentThenTheSceneGoesHome)
{
    struct Case {
        bool dead;
        const char* text;
    };
    for (const Case& c : {Case{true, "You were eaten"}, Case{false, "Time's up"}}) {
        SCOPED_TRACE(c.text);
        // The second case can carry on from the map the first one returned to.
        if (!MapShown())
            Boot();
        Match().GameStart();
        engine_->RunFrames(10);
        // Counted before the match ends, so that the load of the way home can be told from earlier
        // ones.
        const int loads = gameLoads_;
        if (c.dead)
            Match().OnDead(MinionManager::Instance()->GetLeader(1)->Body());
        else
            Match().GameOver(false);
        ASSERT_TRUE(Match().IsGameOver());
        engine_->RunFrames(1);
        EXPECT_EQ(Hud().EndText(), c.text);

        // Stops five frames short at 30 frames a second: a 2 second text gives 55.
        const int standFrames = static_cast<int>(Hud().endTextSeconds * 30) - 5;
        engine_->RunFrames(standFrames);
        EXPECT_TRUE(Match().IsGameOver()) << "the text stands before the scene leaves";
        EXPECT_EQ(gameLoads_, loads);
        ASSERT_TRUE(engine_->RunUntil([&] { return HomeAgain(loads); }, 300));
        EXPECT_EQ(Hud().EndText(), "") << "a new load starts without the end text";
    }
}

} // namespace
