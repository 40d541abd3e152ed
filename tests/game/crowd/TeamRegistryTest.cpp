#include <algorithm>
#include <fstream>

#include "CrowdTestScene.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/skins/SkinParameter.h"

using namespace game;
using game::test::CrowdScene;

namespace {

class TeamRegistryTest : public CrowdScene {
protected:
    /// A player who owns ten skins: the name generator makes a name per owned skin. The scene is built again, so
    /// that its inventory counts them.
    void OwnTenSkins()
    {
        const std::vector<Skin>& skins = SkinParameter::Default().Skins;
        for (size_t i = 0; i < 10 && i < skins.size(); ++i)
            engine::Preferences::SetInt(InventoryManager::UNLOCKED_SKIN + skins[i].Id, 1);
        engine->scenes().LoadSceneImmediately(1);
        scene = engine->scenes().ActiveScene();
        registry = pieces.registry;
        ASSERT_EQ(Inventory::CurrentMaxIndex(), 9);
    }
};

} // namespace

TEST_F(TeamRegistryTest, TeamSizesCountValuesAndIgnoreUnknownTeams)
{
    Leader({0, 0});
    Leader({50, 0});
    EXPECT_EQ(registry->GetNbTeam(), 2);
    EXPECT_EQ(registry->GetTeamSize(0), 0);
    EXPECT_EQ(registry->GetTeamSize(-1), 0);
    EXPECT_EQ(registry->GetTeamSize(3), 0);
    EXPECT_EQ(registry->GetLeader(0), nullptr);
    EXPECT_EQ(registry->GetLeader(3), nullptr);
    EXPECT_TRUE(registry->GetMinionsPosition(2).empty());

    MinionBase& giant = Member(1, {10, 0}, 5);
    Member(1, {12, 0});
    EXPECT_EQ(registry->GetTeamSize(1), 6);
    ASSERT_EQ(registry->GetMinionsDatas(1).size(), 2u);

    registry->AddMinion(giant, 2, 1); // taken by team 2: all five move
    EXPECT_EQ(registry->GetTeamSize(1), 1);
    EXPECT_EQ(registry->GetTeamSize(2), 5);
    EXPECT_EQ(giant.GetTeamID(), 2);
    ASSERT_EQ(registry->GetMinionsDatas(2).size(), 1u);
    EXPECT_EQ(registry->GetMinionsDatas(2)[0].minion.Get(), &giant);

    // A join to a team that does not exist changes nothing, nor does a leader registered out of turn.
    registry->AddMinion(giant, 7, 2);
    EXPECT_EQ(giant.GetTeamID(), 2);
    EXPECT_EQ(registry->GetTeamSize(2), 5);
    auto& late = Pedestrian({90, 0}).gameObject().AddComponent<MinionLeader>();
    registry->AddLeader(late, 5);
    EXPECT_EQ(registry->GetNbTeam(), 2);
    EXPECT_EQ(late.GetTeamID(), 0);

    giant.MinionLost();
    EXPECT_EQ(giant.GetTeamID(), 0);
    EXPECT_EQ(registry->GetTeamSize(2), 0);
    EXPECT_TRUE(registry->GetMinionsDatas(2).empty());
}

TEST_F(TeamRegistryTest, DestroyedMemberLeavesItsTeam)
{
    Leader({0, 0});
    MinionBase& m = Member(1, {5, 0});
    Member(1, {7, 0});
    m.gameObject().Destroy();
    // The body leaves its team without any call to the registry by the test; one frame is enough
    // for that to happen.
    Run(1);
    EXPECT_EQ(registry->GetTeamSize(1), 1);
    EXPECT_EQ(registry->GetMinionsDatas(1).size(), 1u);
}

TEST_F(TeamRegistryTest, FinalScoresFreezeTheSizes)
{
    Leader({0, 0});
    Leader({50, 0});
    std::vector<MinionBase*> ones = Fill(1, 4);
    Fill(2, 2);
    // From here on sizes answer with the stored scores, 4 and 2. The move, the loss and the new
    // member that follow must not show.
    registry->SetFinalScoreList();
    registry->AddMinion(*ones[0], 2, 1);
    ones[1]->MinionLost();
    Member(2, {60, 60});
    EXPECT_EQ(registry->GetTeamSize(1), 4);
    EXPECT_EQ(registry->GetTeamSize(2), 2);
    EXPECT_EQ(registry->GetTeamSize(3), 0);
}

TEST_F(TeamRegistryTest, CrownGoesOnlyToAClearLeader)
{
    struct Case {
        std::vector<int> sizes;
        int wearer;   // team wearing the crown before the refresh
        int expected; // team wearing it after
    };
    // Each row gives the team sizes, then the wearer before and after the refresh. In {13, 12}
    // with wearer 2, team 1 is strictly ahead, so the crown moves to it.
    const Case cases[] = {
        {{12, 12, 3}, 2, 2},                                   // tie at the top: the wearer keeps it...
        {{12, 12, 3}, 3, 3},                                   // ...even when it is not among the tied
        {{13, 12}, 2, 1},    {{12, 13}, 1, 2}, {{1, 0}, 2, 2}, // a crowd of one earns no crown
        {{2}, 0, 1},                                           // alone and bigger than one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.sizes));
        TearDown();
        SetUp();
        std::vector<MinionLeader*> leaders;
        // All leaders come before any member, since a team must exist before a body can join it.
        for (size_t t = 0; t < c.sizes.size(); ++t)
            leaders.push_back(&Leader({100.0f * static_cast<float>(t), 0}));
        for (size_t t = 0; t < c.sizes.size(); ++t)
            Fill(static_cast<int>(t) + 1, c.sizes[t]);
        // A wearer of 0 means that nobody has the crown before the refresh.
        if (c.wearer > 0)
            registry->SetCrown(*leaders[static_cast<size_t>(c.wearer - 1)]);
        registry->UpdateCrown();
        EXPECT_EQ(registry->CurrentTeamIdWearingCrown, c.expected);
        for (size_t t = 0; t < leaders.size(); ++t)
            EXPECT_EQ(leaders[t]->Crown->activeSelf(), static_cast<int>(t) + 1 == c.expected) << "team " << t + 1;
    }
}

TEST_F(TeamRegistryTest, RankingPutsTheBiggestFirst)
{
    // Team 3 gets no members, so it must still appear in the ranking, in last place.
    for (int t = 0; t < 4; ++t)
        Leader({100.0f * t, 0});
    Fill(1, 3);
    Fill(2, 7);
    Fill(4, 5);
    auto ordered = registry->GetOrderedLeaderList();
    ASSERT_EQ(ordered.size(), 4u);
    EXPECT_EQ(ordered[0]->GetTeamID(), 2);
    EXPECT_EQ(ordered[1]->GetTeamID(), 4);
    EXPECT_EQ(ordered[2]->GetTeamID(), 1);
    EXPECT_EQ(ordered[3]->GetTeamID(), 3);
    // Places count from one: the player's team has 3, behind 7 and 5.
    EXPECT_EQ(registry->GetPlayerPosition(), 3);
}

TEST_F(TeamRegistryTest, KillsAreCountedPerTeam)
{
    registry->RegisterKill(3);
    registry->RegisterKill(3);
    registry->RegisterKill(1);
    EXPECT_EQ(registry->GetNbKill(3), 2);
    EXPECT_EQ(registry->GetNbKill(1), 1);
    EXPECT_EQ(registry->GetNbKill(2), 0);
}

// Every team keeps one name all match: the kill banner, the results and the leader's marker ask at different
// times and must name the same leader.
TEST_F(TeamRegistryTest, NamesComeFromTheBuiltInListAndEveryTeamKeepsItsName)
{
    engine::Paths::SetAssetsDir(THRONG_ASSETS_DIR);
    OwnTenSkins();
    engine::Preferences::SetString("PLAYER_PREFS_PLAYER_NAME", "Captain Zorg");
    registry->GenerateNames();
    const auto& names = registry->TeamNames();
    ASSERT_EQ(names.size(), 10u); // the player and one per further skin
    EXPECT_EQ(names[0], "Captain Zorg");
    for (int team = 2; team <= 10; ++team)
        EXPECT_EQ(registry->GetNameForTeam(team), names[static_cast<size_t>(team - 1)]) << team;
    // The player's team and a team beyond the list get a random generated name, never the player's, drawn
    // once per team.
    for (int team : {1, 11}) {
        const std::string name = registry->GetNameForTeam(team);
        EXPECT_NE(name, "Captain Zorg");
        EXPECT_NE(std::find(names.begin() + 1, names.end() - 1, name), names.end() - 1) << name;
        for (int call = 0; call < 50; ++call)
            ASSERT_EQ(registry->GetNameForTeam(team), name) << team;
    }
}

TEST_F(TeamRegistryTest, ABadNameFileIsNamedInTheLogAndGeneratedNamesAreUsed)
{
    struct Case {
        const char* content; // nullptr: no file
        const char* problem;
    };
    const Case cases[] = {
        {nullptr, "cannot be read"},
        {"{\"language\": \"Default\", \"names\": [\"Al", "not valid JSON"},
        {"{\"language\": \"Default\", \"names\": \"Bob,Eve\"}", "\"names\" array"},
        {"{\"language\": \"Default\", \"names\": [1, \"\", null]}", "no usable name"},
    };
    OwnTenSkins();
    const auto assets = dataDir / "assets";
    std::filesystem::create_directories(assets / "names");
    engine::Paths::SetAssetsDir(assets);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        std::filesystem::remove(assets / "names" / "Default.json");
        if (c.content)
            std::ofstream(assets / "names" / "Default.json") << c.content;
        engine::LogCapture log;
        registry->GenerateNames();
        EXPECT_TRUE(log.Contains("Default.json")) << "the file is named";
        EXPECT_TRUE(log.Contains(c.problem));
        ASSERT_EQ(registry->TeamNames().size(), 10u);
        EXPECT_FALSE(registry->TeamNames()[1].empty());
    }
    // One bad entry among good ones is left out; the rest is used.
    std::ofstream(assets / "names" / "Default.json") << "{\"names\": [\"Kestrel\", 42]}";
    engine::LogCapture log;
    registry->GenerateNames();
    EXPECT_TRUE(log.Contains("left out"));
    EXPECT_EQ(registry->TeamNames()[1], "Kestrel");
    engine::Paths::SetAssetsDir({});
}
