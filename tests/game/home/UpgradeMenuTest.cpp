// The upgrade tabs and the top-up offer on the real home screen, headless: what a tab shows at each kind of
// level, what its buy button does, and the rules that keep the top-up offer rare.

#include <gtest/gtest.h>

#include "engine/core/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/PersistenceController.h"
#include "game/config/IncrementalSettings.h"
#include "game/match/IncrementalManager.h"
#include "game/match/IncrementalTopUpRvController.h"
#include "game/ui/IncrementalPanel.h"
#include "game/ui/TooExpensivePanel.h"
#include "game/ui/UpgradeMenu.h"
#include "tests/game/match/MatchFixture.h"

namespace game {
namespace {

class UpgradeMenuTest : public MatchFixture {
protected:
    /// Boots with stored levels (crowd, magnet, katamari, offline) after `games` finished matches.
    void BootWith(const nlohmann::json& payload, std::array<int, 4> levels, int games = 1)
    {
        for (int i = 0; i < 4; ++i)
            BinaryPrefs::SetInt(IncrementalManager::LevelKey(static_cast<Upgrade>(i)), levels[static_cast<size_t>(i)]);
        sdk_->SetGameCount(games);
        nlohmann::json p = payload;
        p["GeneralOptimisationConfig"] = {{"isCrowdSizeTabEnabled", true}};
        Boot(p);
        engine_->RunFrames(2);
    }
    static UpgradeMenu* FindMenu() { return UpgradeMenu::Instance(); }
    static IncrementalPanel& Tab(Upgrade upgrade) { return *FindMenu()->Panel(upgrade); }
    static bool Shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
    static bool Shown(const engine::Ref<engine::Text>& text) { return text && text->gameObject().activeSelf(); }

    std::vector<nlohmann::json> Events(const std::string& name)
    {
        std::vector<nlohmann::json> out;
        for (const auto& event : AnalyticsLog::Read(sdk_->Analytics().File()))
            if (event.value("name", "") == name)
                out.push_back(event);
        return out;
    }
};

// Each kind of level shows as the player needs it; a buy pays, refills the tab and opens the next tab later.
TEST_F(UpgradeMenuTest, TabsShowTheirLevelAndBuyAsTheirStateSays)
{
    BootWith(nlohmann::json::object(), {1, 1, 9, 11});
    IncrementalManager& upgrades = *IncrementalManager::Instance();
    ASSERT_NE(FindMenu(), nullptr);
    EXPECT_TRUE(Shown(FindMenu()->references.container));

    IncrementalPanel& crowd = Tab(Upgrade::Crowd);
    EXPECT_EQ(crowd.references.PriceText->text, "400");
    EXPECT_EQ(crowd.references.CurrentLevelValues->text, "LVL 1");
    EXPECT_EQ(crowd.references.NextLevel->text, "LVL 2");
    EXPECT_EQ(crowd.references.NextLevelValues->text, "Current Crowd Size\n<size=40>1</size>");
    EXPECT_EQ(Tab(Upgrade::Magnet).references.NextLevelValues->text, "Magnet Duration\n<size=40>0s</size>");
    EXPECT_EQ(UpgradeMenu::ValueText(Upgrade::Katamari, 11, true), "Katamari Duration\r\n20");

    // Level 9 is a video level: the video icon instead of the price, and a watched video levels up for free.
    IncrementalPanel& katamari = Tab(Upgrade::Katamari);
    EXPECT_TRUE(Shown(katamari.references.RVIcon));
    EXPECT_FALSE(Shown(katamari.references.PriceText));
    katamari.references.BuyButton->Press();
    EXPECT_EQ(upgrades.KatamariLevel(), 10);
    EXPECT_EQ(Match().Population().PopulationCurrency(), 0);
    EXPECT_FALSE(Shown(katamari.references.RVIcon));
    EXPECT_EQ(katamari.references.CurrentLevelValues->text, "LVL 10");

    // Maxed: MAX, and taps do nothing.
    IncrementalPanel& offline = Tab(Upgrade::Offline);
    EXPECT_TRUE(Shown(offline.references.MaxLevel));
    EXPECT_FALSE(Shown(offline.references.PriceText));
    EXPECT_FALSE(Shown(offline.references.NextLevel));
    offline.references.BuyButton->Press();
    EXPECT_EQ(upgrades.OfflineLevel(), 11);

    // Too little currency: nothing is bought and the too-expensive popup offers a match (no top-up without
    // TopUpAvailable).
    TooExpensivePanel& popup = *FindMenu()->references.TooExpensive;
    crowd.references.BuyButton->Press();
    EXPECT_EQ(upgrades.CrowdLevel(), 1);
    ASSERT_TRUE(popup.IsOpen());
    EXPECT_TRUE(popup.references.SecondaryPlayButton->gameObject().activeSelf());
    EXPECT_FALSE(popup.references.TopUpButton->gameObject().activeSelf());
    popup.references.CloseButton->Press();
    EXPECT_FALSE(popup.IsOpen());

    // Enough: paid, refilled, the pill counts down to the new balance, the magnet tab opens 1.5 s later.
    Match().Population().SetPopulationCurrency(1000);
    engine_->RunFrames(30);
    CurrencyCounter& counter = *FindMenu()->references.Counter;
    EXPECT_EQ(counter.PopulationCurrency->text, "X 1000");
    crowd.references.BuyButton->Press();
    EXPECT_EQ(upgrades.CrowdLevel(), 2);
    EXPECT_EQ(Match().Population().PopulationCurrency(), 600);
    EXPECT_EQ(crowd.references.PriceText->text, "600");
    EXPECT_EQ(crowd.references.CurrentLevelValues->text, "LVL 2");
    engine_->RunFrames(2);
    EXPECT_GT(counter.Shown(), 600);
    EXPECT_LT(counter.Shown(), 1000);
    EXPECT_NE(FindMenu()->SelectedPanel(), &Tab(Upgrade::Magnet));
    engine_->RunFrames(50);
    EXPECT_EQ(counter.PopulationCurrency->text, "X 600");
    EXPECT_EQ(FindMenu()->SelectedPanel(), &Tab(Upgrade::Magnet));
}

// With the economy's top-up available and a video ready, the popup's video adds TopUpAmount and closes.
TEST_F(UpgradeMenuTest, TheTooExpensivePopupsTopUpAddsItsAmount)
{
    sdk_->SetGameCount(1);
    Boot(nlohmann::json::object(), [](ABTestLoader& loader) {
        loader.IncremetalConfig.TopUpAvailable = true;
        loader.IncremetalConfig.TopUpAmount = 150;
    });
    engine_->RunFrames(2);
    TooExpensivePanel& popup = *FindMenu()->references.TooExpensive;
    Tab(Upgrade::Magnet).references.BuyButton->Press();
    ASSERT_TRUE(popup.IsOpen());
    EXPECT_FALSE(popup.references.SecondaryPlayButton->gameObject().activeSelf());
    ASSERT_TRUE(popup.references.TopUpButton->gameObject().activeSelf());
    EXPECT_EQ(popup.references.TopUpText->text, "+ 150");
    popup.references.TopUpButton->Press();
    EXPECT_EQ(Match().Population().PopulationCurrency(), 150);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(IncrementalManager::Instance()->MagnetLevel(), 1) << "the top-up adds currency, it buys nothing";
}

TEST_F(UpgradeMenuTest, BeforeTheFirstFinishedMatchOnlyTheBalanceShows)
{
    BootWith(nlohmann::json::object(), {1, 1, 1, 1}, /*games=*/0);
    ASSERT_NE(FindMenu(), nullptr);
    EXPECT_FALSE(Shown(FindMenu()->references.container));
    EXPECT_TRUE(Shown(FindMenu()->references.StarGroup));
    EXPECT_EQ(FindMenu()->references.Counter->PopulationCurrency->text, "X 0");
}

TEST(UpgradeTabLockTest, WithDelayedUnlockEachTabWaitsForTheOneBeforeIt)
{
    IncrementalSettings s;
    EXPECT_FALSE(UpgradeMenu::IsLocked(s, Upgrade::Offline, 1, 1, 1)) << "without DelayedUnlock no tab waits";
    s.DelayedUnlock = true;
    struct Case {
        bool magnet, katamari;
        Upgrade tab;
        int crowd, magnetLevel, katamariLevel;
        bool locked;
    };
    const Case cases[] = {
        {true, true, Upgrade::Crowd, 1, 1, 1, false},     {true, true, Upgrade::Magnet, 1, 1, 1, true},
        {true, true, Upgrade::Magnet, 2, 1, 1, false},    {true, true, Upgrade::Katamari, 2, 1, 1, true},
        {true, true, Upgrade::Katamari, 1, 2, 1, false},  {false, true, Upgrade::Katamari, 1, 1, 1, true},
        {false, true, Upgrade::Katamari, 2, 1, 1, false}, {true, true, Upgrade::Offline, 2, 2, 1, true},
        {true, true, Upgrade::Offline, 1, 1, 2, false},   {false, false, Upgrade::Offline, 1, 2, 2, true},
        {false, false, Upgrade::Offline, 2, 1, 1, false}, {true, false, Upgrade::Offline, 2, 1, 2, true},
        {true, false, Upgrade::Offline, 1, 2, 1, false},
    };
    for (const Case& c : cases) {
        s.Magnet = c.magnet;
        s.Katamari = c.katamari;
        EXPECT_EQ(UpgradeMenu::IsLocked(s, c.tab, c.crowd, c.magnetLevel, c.katamariLevel), c.locked)
            << IncrementalManager::PanelName(c.tab) << " at " << c.crowd << "/" << c.magnetLevel << "/"
            << c.katamariLevel << " magnet " << c.magnet << " katamari " << c.katamari;
    }
}

const nlohmann::json kTopUp = {{"IncrementalTopUpRvConfig", {{"isEnabled", true}, {"mainMenuShowInterval", 2}}}};

// The first check of a home visit counts the stored cooldown down, stores it at once, and caches whether an
// upgrade was ever bought: later checks in the visit neither count again nor notice a purchase.
TEST_F(UpgradeMenuTest, TheFirstCheckCachesAndStoresTheCooldownAtOnce)
{
    engine::Preferences::SetInt(IncrementalTopUpRvController::kCooldownKey, 2);
    BootWith(kTopUp, {2, 1, 1, 1});
    IncrementalTopUpRvController& topUp = *IncrementalTopUpRvController::Instance();
    EXPECT_EQ(engine::Preferences::GetInt(IncrementalTopUpRvController::kCooldownKey, -99), 1);
    EXPECT_FALSE(topUp.CanBeShown()); // cooldown 1 left
    EXPECT_FALSE(Shown(Tab(Upgrade::Magnet).references.RVIconNew));
    EXPECT_TRUE(Shown(Tab(Upgrade::Magnet).references.PriceText));
    EXPECT_EQ(engine::Preferences::GetInt(IncrementalTopUpRvController::kCooldownKey, -99), 1);
}

// The second version waits for matches played rather than its switch, and is asked again at every check.
TEST_F(UpgradeMenuTest, TheSecondVersionWaitsForItsMatchesPlayed)
{
    PersistenceController::Instance().SetTotalGamesPlayed(2);
    BootWith({{"IncrementalTopUpRvConfig", {{"isEnabledV2", true}, {"firstTimeAppearanceV2", 3}}}}, {2, 1, 1, 1});
    IncrementalTopUpRvController& topUp = *IncrementalTopUpRvController::Instance();
    EXPECT_FALSE(topUp.CanBeShown());
    PersistenceController::Instance().SetTotalGamesPlayed(3);
    EXPECT_TRUE(topUp.CanBeShown());
}

TEST_F(UpgradeMenuTest, AfterATopUpTheBalanceIsSpentAndTheOfferStaysAway)
{
    BootWith(kTopUp, {1, 2, 1, 1});
    Match().Population().SetPopulationCurrency(100);
    engine_->RunFrames(1);
    IncrementalTopUpRvController& topUp = *IncrementalTopUpRvController::Instance();
    EXPECT_TRUE(topUp.CanBeShown());
    // Every tab the balance cannot pay offers the top-up instead of its price.
    IncrementalPanel& crowd = Tab(Upgrade::Crowd);
    EXPECT_TRUE(Shown(crowd.references.RVIconNew));
    EXPECT_FALSE(Shown(crowd.references.PriceText));
    EXPECT_EQ(crowd.VideoId(), "incremental_topup_Crowd");

    int consumed = 0;
    topUp.Consumed.Add([&] { ++consumed; });
    crowd.references.BuyButton->Press();
    EXPECT_EQ(IncrementalManager::Instance()->CrowdLevel(), 2);
    EXPECT_EQ(Match().Population().PopulationCurrency(), 0);
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(engine::Preferences::GetInt(IncrementalTopUpRvController::kCooldownKey, -99), 2);
    EXPECT_FALSE(topUp.CanBeShown());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Shown(Tab(static_cast<Upgrade>(i)).references.RVIconNew)) << i;

    const std::vector<nlohmann::json> used = Events("IncrementalTopupUsed");
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0]["properties"]["Category"], "Crowd");
    EXPECT_EQ(used[0]["properties"]["LevelTo"], "Current Crowd Size1"); // the value text, line break removed
    EXPECT_EQ(used[0]["providers"].size(), 3u);
}

} // namespace
} // namespace game
