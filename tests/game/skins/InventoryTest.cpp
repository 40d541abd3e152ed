// The inventory on real scenes: ownership and its keys, the start-of-scene catch-up, the opponents' draw, the
// player's choice kept by id, the model pools, and announcements that outlive the scene.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/ItemsConfig.h"
#include "game/progression/PlayerData.h"
#include "game/skins/InventoryManager.h"
#include "game/skins/SkinObjectPool.h"
#include "game/skins/SkinParameter.h"
#include "game/skins/SkinUnlocker.h"
#include "tests/game/support/ScenarioFixture.h"

namespace game::test {
namespace {

/// A catalogue from a pattern, one letter a skin: 'B' a base-body skin, 'M' a model skin (all wearing the
/// shipped catalogue's first model). The first skin is the default; ids are S0, S1, ... and unlock order
/// follows the catalogue.
SkinParameter Catalogue(const std::string& pattern)
{
    const SkinParameter& shipped = SkinParameter::Default();
    SkinPrefab model;
    for (const Skin& s : shipped.Skins)
        if (!s.IsBaseMesh && !model)
            model = s.Prefab;
    SkinParameter p;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Every skin starts as a copy of the shipped default, so the fields not set below are the
        // same for all of them and tests differ only by pattern.
        Skin s = shipped.Skins[0];
        s.Id = "S" + std::to_string(i);
        s.DefaultSkin = i == 0;
        // Any letter other than 'B' makes a model skin.
        s.IsBaseMesh = pattern[i] == 'B';
        if (!s.IsBaseMesh)
            s.Prefab = model;
        s.UnlockOrder = static_cast<int>(i);
        p.Skins.push_back(s);
    }
    return p;
}

class InventoryTest : public ScenarioFixture {
protected:
    void SetUp() override
    {
        // The list of skins to announce outlives scenes by design, so it is emptied both before
        // and after each test, or one test's unlocks would show up in the next.
        SkinUnlocker::Clear();
        StartScenario("empty", 7);
    }
    void TearDown() override
    {
        SkinUnlocker::Clear();
        ScenarioFixture::TearDown();
    }

    /// An inventory over that catalogue, awake and started, with a total population of `population`.
    InventoryManager& Make(const SkinParameter& catalogue, double total = 0)
    {
        // An earlier inventory is destroyed and a frame run before the new one is made, so that
        // Instance() refers to just one.
        if (InventoryManager* old = InventoryManager::Instance()) {
            old->gameObject().Destroy();
            Run(1);
        }
        population = total;
        engine::GameObject& go = scene->CreateGameObject("Inventory");
        // The object stays inactive while the component is added, which delays its waking until
        // the catalogue and the population hooks are in place. Activating it and running one frame
        // then does the start-up work, including the catch-up on unlocks.
        go.SetActive(false);
        InventoryManager& inventory = go.AddComponent<InventoryManager>();
        // Only the address is kept, so the caller's catalogue must live as long as the inventory
        // does.
        inventory.skinParameter = &catalogue;
        inventory.match.currentPopulation = [this] { return this->population; };
        inventory.match.setCurrentPopulation = [this](double v) { this->population = v; };
        go.SetActive(true);
        Run(1);
        return inventory;
    }

    // Collects the ids worn by teams 1 to 10. A set drops repeats, so a size of 10 means no two
    // teams share a skin.
    static std::set<std::string> Worn(const InventoryManager& inventory)
    {
        std::set<std::string> ids;
        for (int team = 1; team <= 10; ++team)
            ids.insert(inventory.GetSkinForTeam(team).Id);
        return ids;
    }

    // A member rather than a local of Make, because the inventory's hooks read and write it long
    // after Make has returned.
    double population = 0;
};

TEST_F(InventoryTest, AFirstLaunchOwnsTheDefaultSkinAndWritesItsKey)
{
    const SkinParameter catalogue = Catalogue("BBBBBBMMMMMM");
    InventoryManager& inventory = Make(catalogue);
    EXPECT_EQ(inventory.PlayerSkins().size(), 1u);
    EXPECT_EQ(inventory.MaxIndex(), 0);
    EXPECT_EQ(engine::Preferences::GetInt("UNLOCKED_SKIN_S0", 0), 1);
    // A locked skin has no key at all, not a key holding 0.
    EXPECT_FALSE(engine::Preferences::HasKey("UNLOCKED_SKIN_S1"));
    EXPECT_EQ(inventory.GetSkinForTeam(1).Id, "S0");
    EXPECT_EQ(inventory.GetSkinForTeam(0).Id, "S0") << "neutrals get the default";
    EXPECT_EQ(inventory.GetSkin(-1).Id, "S0");
    // The catalogue has indices 0 to 11, so 12 is the first one past the end. Bad indices fall
    // back to the default, while an unknown id gives null.
    EXPECT_EQ(inventory.GetSkin(12).Id, "S0");
    EXPECT_EQ(inventory.GetSkin(3).Id, "S3");
    EXPECT_EQ(inventory.GetSkin("nope"), nullptr);
}

// Strictly above a threshold at the start of a scene (the count-up unlocks at the threshold itself).
TEST_F(InventoryTest, TheStartCatchUpUnlocksOnlyAboveAThreshold)
{
    const SkinParameter catalogue = Catalogue("BBBBBBMMMMMM");
    struct Case {
        double population;
        int unlocked;
    };
    // 250 is exactly the first threshold and unlocks nothing. 300 passes only the first and 476
    // also the second. 100000 unlocks all eleven skins that are not the default, and the count
    // stops there.
    for (const Case c : {Case{250, 0}, Case{300, 1}, Case{476, 2}, Case{100000, 11}}) {
        // Ownership and counters outlast the inventory, so each case wipes them or it would
        // inherit the unlocks of the one before.
        for (const Skin& s : catalogue.Skins)
            engine::Preferences::DeleteKey("UNLOCKED_SKIN_" + s.Id);
        BinaryPrefs::SetInt(GameConstants::AutoSkinCounter, 0);
        if (ItemsConfig* items = ConfigState<ItemsConfig>())
            items->_skinCounter = -1;
        // Emptied so that the check at the end of the case sees only what this start-up adds.
        SkinUnlocker::Clear();
        InventoryManager& inventory = Make(catalogue, c.population);
        EXPECT_EQ(static_cast<int>(inventory.PlayerSkins().size()), 1 + c.unlocked) << c.population;
        EXPECT_EQ(BinaryPrefs::GetInt(GameConstants::AutoSkinCounter, -1), c.unlocked) << c.population;
        for (int i = 1; i <= c.unlocked; ++i)
            EXPECT_TRUE(inventory.IsOwned("S" + std::to_string(i))) << "unlock order, " << c.population;
        EXPECT_EQ(SkinUnlocker::UnlockedSkinCount(), 0) << "unlocks made at the start are not announced";
    }
}

TEST_F(InventoryTest, OpponentsDrawDistinctSkinsAndFewModelsWhileBaseBodiesRemain)
{
    for (const char* pattern : {"BBBBBBBBBB", "BMMMMMMMMMMMBBBBBBBBBBBB", "BBBBBBBBBMMMMMMMMMMMMMMM"}) {
        const SkinParameter catalogue = Catalogue(pattern);
        // The draw varies from one inventory to the next, so it is repeated to catch a rare
        // duplicate or a third model.
        for (int round = 0; round < 20; ++round) {
            InventoryManager& inventory = Make(catalogue);
            EXPECT_EQ(Worn(inventory).size(), 10u) << pattern;
            EXPECT_LE(inventory.ModelSkinOpponents(), 2) << pattern;
            // Starts at 2 because team 1 is the player. An opponent has a pool exactly when it
            // wears a model skin.
            for (int team = 2; team <= 10; ++team)
                EXPECT_EQ(inventory.PoolOf(team) != nullptr, !inventory.GetSkinForTeam(team).IsBaseMesh);
        }
    }
}

// With fewer base-body skins than opponents the draw budget runs out: the draw then takes what it gets, still
// without repeats.
TEST_F(InventoryTest, WithFewBaseBodiesLeftTheDrawStillGivesTenDistinctSkins)
{
    const SkinParameter catalogue = Catalogue("BBBMMMMMMMMM");
    for (int round = 0; round < 20; ++round) {
        InventoryManager& inventory = Make(catalogue);
        EXPECT_EQ(Worn(inventory).size(), 10u);
        // The player wears S0, which leaves two base bodies for nine opponents, so at least seven
        // must wear models however the draw falls.
        EXPECT_GT(inventory.ModelSkinOpponents(), 2);
    }
}

TEST_F(InventoryTest, TheChosenSkinIsKeptByIdWhateverTheCatalogueOrder)
{
    SkinParameter catalogue = Catalogue("BBBBBBMMMMMM");
    engine::Preferences::SetInt("UNLOCKED_SKIN_S7", 1);
    PlayerData::Instance().SetPlayerSkinId("S7");
    EXPECT_EQ(Make(catalogue).GetSkinForTeam(1).Id, "S7");
    // After both swaps S7 sits at index 2 and S0 at index 11, so anything still going by position
    // would pick the wrong skin.
    std::swap(catalogue.Skins[2], catalogue.Skins[7]);
    std::swap(catalogue.Skins[0], catalogue.Skins[11]);
    InventoryManager& again = Make(catalogue);
    EXPECT_EQ(again.GetSkinForTeam(1).Id, "S7");
    // The index counts owned skins only: S7 and S0 are the two owned, and S7 comes first.
    EXPECT_EQ(again.GetSkinIndex("S7"), 0) << "now the first owned skin in catalogue order";
    EXPECT_EQ(again.GetSkinIndex("S0"), 1);

    PlayerData::Instance().SetPlayerSkinId("S8"); // not owned: back to the default
    // S0 is now last in the catalogue, so the fallback finds the default by its flag, not by its
    // place.
    EXPECT_EQ(Make(catalogue).GetSkinForTeam(1).Id, "S0");
    // The fallback also overwrites the stored choice, so the unowned id does not come back in a
    // later scene.
    EXPECT_EQ(PlayerData::Instance().PlayerColorId(), "S0");
}

TEST_F(InventoryTest, TakingAnOpponentsSkinRedressesThatOpponent)
{
    const SkinParameter catalogue = Catalogue("BBBBBBBBBBBB");
    // All skins are owned so that the player may take whichever one the draw gave to team 5.
    for (const Skin& s : catalogue.Skins)
        engine::Preferences::SetInt("UNLOCKED_SKIN_" + s.Id, 1);
    InventoryManager& inventory = Make(catalogue);
    std::map<int, std::string> redressed;
    // Subscribed after Make, so the dressing at start-up is not recorded, only the changes caused
    // by the player's pick.
    inventory.teamRedressed += [&](int team, const Skin& skin) { redressed[team] = skin.Id; };
    const std::string taken = inventory.GetSkinForTeam(5).Id;
    inventory.SetPlayerSkin(taken);
    EXPECT_EQ(inventory.GetSkinForTeam(1).Id, taken);
    ASSERT_EQ(redressed.size(), 1u);
    EXPECT_EQ(redressed.begin()->first, 5);
    EXPECT_EQ(redressed[5], inventory.GetSkinForTeam(5).Id);
    // The opponent's replacement must not be a skin another team already wears.
    EXPECT_EQ(Worn(inventory).size(), 10u);
}

TEST_F(InventoryTest, UnlocksAreReportedStoredAndAnnouncedOnceAndSurviveASceneLoad)
{
    const SkinParameter catalogue = Catalogue("BBBBBBMMMMMM");
    InventoryManager& inventory = Make(catalogue);
    EXPECT_EQ(inventory.GetNextSkin()->Id, "S1");
    EXPECT_EQ(inventory.GetLastUnlockableSkin(1)->Id, "S10");
    // Asking for more than the catalogue holds gives its last skin.
    EXPECT_EQ(inventory.GetLastUnlockableSkin(50)->Id, "S11");
    inventory.UnlockSkin("S3", "POPULATION_AUTO_UNLOCK", 250, false);
    inventory.UnlockSkin("S3", "POPULATION_AUTO_UNLOCK", 250, false); // owned: nothing more
    inventory.UnlockSkin("S4", "Chestroom", 0, true);                 // the chest room shows its own
    inventory.UnlockSkin("nope", "POPULATION_AUTO_UNLOCK", 250, false);
    // Four calls leave one announcement: the repeat and the unknown id do nothing, and S4 is
    // unlocked but not queued.
    EXPECT_EQ(SkinUnlocker::UnlockedSkinCount(), 1);
    EXPECT_EQ(engine::Preferences::GetInt("UNLOCKED_SKIN_S3", 0), 1);
    EXPECT_EQ(inventory.MaxIndex(), 0) << "recounted by the next scene";

    engine->scenes().LoadSceneImmediately(1); // the next match's scene
    // The fixture's scene pointer is renewed because Make creates its object there, and the old
    // scene is gone.
    scene = engine->scenes().ActiveScene();
    Run(1);
    EXPECT_EQ(InventoryManager::Instance(), nullptr);
    EXPECT_EQ(SkinUnlocker::UnlockedSkinCount(), 1);
    InventoryManager& next = Make(catalogue);
    // S0, S3 and S4 are owned, so the highest index is 2. S4 counts even though it was never
    // announced.
    EXPECT_EQ(next.MaxIndex(), 2);
    const std::vector<Skin> shown = SkinUnlocker::GetSkinsToUnlock();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Id, "S3");
}

TEST_F(InventoryTest, APoolHandsOutCopiesInOrderAndGrowsByTwentyFourWhenAllAreWorn)
{
    // The default skin is a model here, so team 1 has a pool without buying or choosing anything.
    const SkinParameter catalogue = Catalogue("MBBBBBBBBB");
    InventoryManager& inventory = Make(catalogue);
    SkinObjectPool* pool = inventory.PoolOf(1);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->m_poolSize, 24);
    std::vector<engine::GameObject*> worn;
    // Takes exactly as many copies as the pool starts with, so the next request is the one that
    // must grow it.
    for (int i = 0; i < 24; ++i)
        worn.push_back(inventory.LoadSkinPrefab(1));
    EXPECT_EQ(worn[0], pool->m_pool[0].Get());
    EXPECT_EQ(worn[1], pool->m_pool[1].Get());
    EXPECT_EQ(worn[2], pool->m_pool[2].Get());
    EXPECT_EQ(pool->m_poolSize, 24);
    ASSERT_NE(inventory.LoadSkinPrefab(1), nullptr);
    EXPECT_EQ(pool->m_poolSize, 48);
    inventory.UnloadSkinPrefab(1, *worn[5]);
    EXPECT_FALSE(worn[5]->activeSelf());
    // 25 were handed out and one came back.
    EXPECT_EQ(pool->ActiveCount(), 24);
    EXPECT_EQ(inventory.LoadSkinPrefab(2), nullptr) << "a base-body team has no pool";
}

} // namespace
} // namespace game::test
