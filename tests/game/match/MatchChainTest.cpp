#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boot/PersistenceController.h"
#include "game/match/GameManager.h"
#include "game/match/MatchChain.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

using Names = std::vector<std::string>;

TEST(MatchChainTest, StepsRunInTheirDeclaredOrderAndNamedOnesCanBeMovedOrFlanked)
{
    MatchChain<int> chain;
    std::vector<std::string> ran;
    auto step = [&ran](const char* name) { return [&ran, name](int n) { ran.push_back(name + std::to_string(n)); }; };
    chain.Add("own", step("own"));
    chain.Add("a", step("a"));
    chain.Add("b", step("b"));
    chain.Add("own"); // named without an action: moves here and keeps its own
    chain.AddBefore("b", "before b", step("<b"));
    chain.AddAfter("own", "after own", step(">own"));
    chain.AddAfter("nowhere", "last", step("last"));
    EXPECT_EQ(chain.Names(), (Names{"a", "before b", "b", "own", "after own", "last"}));
    EXPECT_TRUE(chain.Contains("before b"));
    EXPECT_FALSE(chain.Contains("nowhere"));

    chain.Run(1);
    EXPECT_EQ(ran, (Names{"a1", "<b1", "b1", "own1", ">own1", "last1"}));

    // A step that declares another changes the next run, not the one under way.
    ran.clear();
    chain.Add("adds", [&](int) { chain.AddBefore("a", "new", step("new")); });
    chain.Run(2);
    EXPECT_EQ(ran.size(), 6u);
    ran.clear();
    chain.Run(3);
    EXPECT_EQ(ran.front(), "new3");
}

using MatchChainSceneTest = MatchFixture;

// The game scene declares how a match starts and ends in this order; features built later flank these names.
TEST_F(MatchChainSceneTest, TheGameSceneDeclaresItsChainsInOrder)
{
    Boot();
    EXPECT_EQ(Match().StartChain().Names(),
              (Names{"upgrade autopilot", "cross promotion", "offline earnings", "canvases", "team colours",
                     "state GAME", "start report", "opponent crowds", "victim detection", "kill count", "camera lock",
                     "bounty", "start magnet", "katamari ball", "pickups", "opponent leaders"}));
    EXPECT_EQ(Match().HomeChain().Names(), (Names{"skin population", "home offers"}));
    EXPECT_EQ(Match().EndChain().Names(),
              (Names{"clock", "final scores", "state GAMEOVER", "results", "indicator canvases", "matches played"}));
    EXPECT_EQ(Match().ResultsChain().Names(),
              (Names{"end position", "adaptive difficulty", "progress", "results screen"}));
    EXPECT_EQ(Match().ProgressChain().Names(), (Names{"sounds", "katamari", "experience", "AI streaks", "history"}));
}

// A feature's step runs where it was added: before the match is on, after it, or once it is over and
// before the match is counted as played.
TEST_F(MatchChainSceneTest, AStepAddedByNameRunsAtItsPlace)
{
    Boot();
    std::vector<std::string> seen;
    auto state = [] { return std::to_string(static_cast<int>(Match().State())); };
    Match().StartChain().AddAfter("team colours", "early", [&] { seen.push_back("early " + state()); });
    Match().StartChain().AddAfter(GameManager::kEnterGame, "late", [&] { seen.push_back("late " + state()); });
    Match().EndChain().AddBefore("matches played", "over", [&](bool dead) {
        seen.push_back("over " + state() + (dead ? " dead" : " alive") + " played " +
                       std::to_string(PersistenceController::Instance().TotalGamesPlayed()));
    });
    Match().GameStart();
    Match().GameOver(false);
    EXPECT_EQ(seen, (Names{"early 0", "late 1", "over 2 alive played 0"}));
    EXPECT_EQ(PersistenceController::Instance().TotalGamesPlayed(), 1);
}

} // namespace
