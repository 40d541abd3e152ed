// The skins feature in the real game scene: the population catch-up at the start of a scene, the opponent
// re-dressed through the registry when the player takes its skin at home, and an unlock made during a match
// announced on the home screen after the scene reloads.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Preferences.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/boot/ABTestLoader.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/features/home_offers/HomeOffers.h"
#include "game/skins/InventoryManager.h"
#include "game/skins/SkinParameter.h"
#include "game/skins/SkinUnlocker.h"
#include "game/ui/HalfTimeUIManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/MatchFixture.h"

namespace game {
namespace {

using SkinsFeatureTest = MatchFixture;

TEST_F(SkinsFeatureTest, AScenePassedAThresholdUnlocksTheNextSkinWithoutAnnouncingIt)
{
    BinaryPrefs::SetDouble(GameConstants::PopulationSave, 300);
    Boot();
    const InventoryManager& inventory = *InventoryManager::Instance();
    EXPECT_TRUE(inventory.IsOwned("TOP_HAT")) << "first of the unlock order";
    EXPECT_EQ(inventory.PlayerSkins().size(), 2u);
    EXPECT_EQ(BinaryPrefs::GetInt(GameConstants::AutoSkinCounter, -1), 1);
    EXPECT_EQ(SkinUnlocker::UnlockedSkinCount(), 0);
    EXPECT_FALSE(HomeOffers::Instance()->IsUnlockingSkin());
}

TEST_F(SkinsFeatureTest, TakingAnOpponentsSkinAtHomeRedressesItsLeader)
{
    for (const Skin& s : SkinParameter::Default().Skins)
        engine::Preferences::SetInt(InventoryManager::UNLOCKED_SKIN + s.Id, 1);
    Boot();
    InventoryManager& inventory = *InventoryManager::Instance();
    int team = 2;
    while (team <= 10 && !inventory.GetSkinForTeam(team).IsBaseMesh)
        ++team;
    ASSERT_LE(team, 10) << "at most two opponents wear models";
    const std::string taken = inventory.GetSkinForTeam(team).Id;
    inventory.SetPlayerSkin(taken);
    const Skin& now = inventory.GetSkinForTeam(team);
    EXPECT_NE(now.Id, taken);
    MinionLeader* leader = MinionManager::Instance()->GetLeader(team);
    ASSERT_NE(leader, nullptr);
    const MinionBase& body = *leader->gameObject().GetComponent<MinionBase>();
    if (now.IsBaseMesh)
        EXPECT_EQ(body.references.meshRenderer->material->color, now.MeshColor);
    else
        EXPECT_FALSE(body.references.meshRenderer->enabled()) << "dressed in its new model";
}

TEST_F(SkinsFeatureTest, AnUnlockDuringAMatchIsAnnouncedOnTheNextHomeScreen)
{
    Boot();
    Match().GameStart();
    ASSERT_TRUE(engine_->RunUntil([] { return Match().GameRunning(); }, 600));
    InventoryManager::Instance()->UnlockSkin("COWBOY", "POPULATION_AUTO_UNLOCK", 250, false);
    EXPECT_EQ(SkinUnlocker::UnlockedSkinCount(), 1) << "away from home it waits";
    Match().Reset(); // the next match's scene
    ASSERT_TRUE(engine_->RunUntil([] { return MapShown() && HomeOffers::Instance(); }, kBootFrames));
    engine_->RunFrames(2);
    EXPECT_EQ(HomeOffers::Instance()->ShownSkin(), "COWBOY");
    EXPECT_EQ(SkinUnlocker::UnlockedSkinCount(), 0);
}

// A total of exactly 250 unlocks nothing when the scene starts (strictly above is required) but the results'
// count-up unlocks at the threshold itself; the skin is announced on the next home screen.
TEST_F(SkinsFeatureTest, TheResultsCountUpUnlocksAtTheThresholdItself)
{
    BinaryPrefs::SetDouble(GameConstants::PopulationSave, 250);
    Boot({}, [](ABTestLoader& loader) {
        loader.ShorterGameConfig.IsGametimeDifferent = true; // a four-second match
        loader.ShorterGameConfig.NewGameTime = 4;
        loader.ShorterGameConfig.NewTimeDisplay = 4;
    });
    EXPECT_FALSE(InventoryManager::Instance()->IsOwned("TOP_HAT"));
    const int loads = gameLoads_;
    Match().GameStart();
    ASSERT_TRUE(engine_->RunUntil(
        [&] {
            if (HalfTimeUIManager* halfTime = HalfTimeUIManager::Instance(); halfTime && halfTime->ContinueShown())
                halfTime->CALLBACK_BUTTON_HalfTimeClick();
            UIManager* screens = UIManager::Instance();
            if (screens && screens->GameOverButtonActive() && !screens->Leaving())
                screens->CALLBACK_BUTTON_QUIT();
            return HomeAgain(loads);
        },
        60 * 30));
    EXPECT_TRUE(InventoryManager::Instance()->IsOwned("TOP_HAT"));
    EXPECT_EQ(BinaryPrefs::GetInt(GameConstants::AutoSkinCounter, -1), 1);
    engine_->RunFrames(2);
    EXPECT_EQ(HomeOffers::Instance()->ShownSkin(), "TOP_HAT");
}

// A first launch owns one skin (MaxIndex 0), which is also how many names the generator is asked for: every
// opponent must still keep one name through the match.
TEST_F(SkinsFeatureTest, OnAFirstLaunchEveryOpponentKeepsItsName)
{
    Boot();
    EXPECT_EQ(InventoryManager::Instance()->MaxIndex(), 0);
    MinionManager& registry = *MinionManager::Instance();
    for (int team = 2; team <= 10; ++team) {
        const std::string name = registry.GetNameForTeam(team);
        for (int again = 0; again < 5; ++again)
            EXPECT_EQ(registry.GetNameForTeam(team), name) << "team " << team;
    }
}

} // namespace
} // namespace game
