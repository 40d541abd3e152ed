// The home screen's offers driven through the real game scene: when each shows and when not, what each
// grants, offline earnings paid exactly once, and the skin toasts one at a time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/GetBiggerConfig.h"
#include "game/config/StartBiggerGameOver.h"
#include "game/crowd/MinionManager.h"
#include "game/features/home_offers/HomeOffers.h"
#include "game/features/home_offers/HomeRewardText.h"
#include "game/match/SpawnManager.h"
#include "game/progression/TimeController.h"
#include "game/services/AnalyticsLog.h"
#include "game/skins/Inventory.h"
#include "game/skins/SkinUnlocker.h"
#include "tests/game/match/MatchFixture.h"

namespace game {
namespace {

class HomeOffersFixture : public MatchFixture {
protected:
    void SetUp() override
    {
        MatchFixture::SetUp();
        SkinUnlocker::Clear();
    }
    void TearDown() override
    {
        MatchFixture::TearDown();
        SkinUnlocker::Clear();
    }

    static HomeOffers& Offers() { return *HomeOffers::Instance(); }
    static bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
    static int PlayerCrowd() { return MinionManager::Instance()->GetTeamSize(1); }
    void RunSeconds(double seconds)
    {
        const engine::Clock& clock = engine_->clock();
        const double until = clock.unscaledTime + seconds;
        engine_->RunUntil([&clock, until] { return clock.unscaledTime >= until; },
                          static_cast<int>(seconds * 1000) + 10);
    }

    /// The player left `minutes` ago with the offline-earnings upgrade at `level` (before Boot). Half a second
    /// more: the wall clock reads whole seconds, and two readings in one second differ by exactly the minutes,
    /// which the dates' rounding can bring just under a whole number of pay.
    static void AwayFor(double minutes, int level)
    {
        const double days = (minutes + 0.5 / 60) / (24 * 60);
        BinaryPrefs::SetDouble(TimeController::kLastLogin, TimeController::SystemLocalNow() - days);
        BinaryPrefs::SetInt(GameConstants::OfflineIncrement, level);
    }

    std::vector<nlohmann::json> Events(const std::string& name)
    {
        std::vector<nlohmann::json> out;
        for (const auto& event : AnalyticsLog::Read(sdk_->Analytics().File()))
            if (event.value("name", "") == name)
                out.push_back(event.value("properties", nlohmann::json::object()));
        return out;
    }
};

// --- Extra starting members -------------------------------------------------------------------------------

struct MembersCase {
    const char* name;
    bool video;      // a rewarded video is available
    bool abTest;     // GetBiggerConfig.IsBiggerABTest
    int type;        // GetBiggerConfig.Type
    bool firstVideo; // GetBiggerConfig.IsFirstRewardRV (false: an interstitial)
    bool panel;      // the offer shows
    int firstGrant;  // members the first offer adds
    int secondGrant; // members the bigger second offer adds; 0: no second offer
};

class ExtraMembersTest : public HomeOffersFixture, public ::testing::WithParamInterface<MembersCase> {};

TEST_P(ExtraMembersTest, ShowsWhenTheRulesSayAndGrantsItsMembers)
{
    const MembersCase c = GetParam();
    nlohmann::json payload = nlohmann::json::object();
    if (!c.video)
        payload["NimbraAds"] = {{"rewardedVideo", "never"}};
    Boot(payload, [&c](ABTestLoader&) {
        GetBiggerConfig* config = ConfigState<GetBiggerConfig>();
        ASSERT_NE(config, nullptr);
        config->IsBiggerABTest = c.abTest;
        config->Type = c.type;
        config->IsFirstRewardRV = c.firstVideo;
    });
    HomeOffers& offers = Offers();
    RunSeconds(1.5f);
    ASSERT_EQ(Shown(offers.references.RVPanel.Get()), c.panel);
    EXPECT_FALSE(Shown(offers.references.BiggerPanel.Get()));
    EXPECT_EQ(Events("GetBiggerShow").size(), c.panel ? 1u : 0u);
    if (!c.panel)
        return;
    EXPECT_EQ(offers.references.RVPanel->GetComponent<HomeRewardText>()->text->text,
              "+" + std::to_string(Constants().RVAdditionalMinionCount));

    const int before = PlayerCrowd();
    offers.references.RVButton->Press();
    EXPECT_FALSE(Shown(offers.references.RVPanel.Get()));
    RunSeconds(6);
    EXPECT_EQ(PlayerCrowd() - before, c.firstGrant);
    EXPECT_EQ(Events("GetBiggerUse").size(), 1u);
    ASSERT_EQ(Shown(offers.references.BiggerPanel.Get()), c.secondGrant > 0);
    if (c.secondGrant == 0)
        return;
    EXPECT_EQ(offers.references.BiggerPanel->GetComponent<HomeRewardText>()->text->text,
              "+" + std::to_string(c.secondGrant));
    offers.references.BiggerButton->Press();
    RunSeconds(6);
    EXPECT_EQ(PlayerCrowd() - before, c.firstGrant + c.secondGrant);
    EXPECT_FALSE(Shown(offers.references.BiggerPanel.Get()));
}

INSTANTIATE_TEST_SUITE_P(
    Offers, ExtraMembersTest,
    ::testing::Values(MembersCase{"Default", true, true, 0, true, true, 10, 0},
                      MembersCase{"NoVideoNoOffer", false, true, 0, true, false, 0, 0},
                      MembersCase{"AbTestTypeTwoHidesIt", true, true, 2, true, false, 0, 0},
                      MembersCase{"WithoutTheTestTypeOneBringsTheSecond", true, false, 1, true, true, 10, 20},
                      MembersCase{"InterstitialTypeOneBringsTheSecond", true, true, 1, false, true, 10, 20}),
    [](const ::testing::TestParamInfo<MembersCase>& param) { return std::string(param.param.name); });

// --- Offline earnings -------------------------------------------------------------------------------------

struct OfflineCase {
    const char* name;
    double minutes;
    int level;
    const char* answer; // "collect", "multiply", "refused" (the video closed early), "play", "" (no panel)
    double gained;
    bool rvUsed;
};

class OfflineEarningsTest : public HomeOffersFixture, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineEarningsTest, PaidOnceWithOrWithoutTheVideo)
{
    const OfflineCase c = GetParam();
    AwayFor(c.minutes, c.level);
    Boot();
    HomeOffers& offers = Offers();
    const std::string answer = c.answer;
    if (answer == "refused")
        sdk_->SetWatchRewardedVideos(false);
    RunSeconds(1);
    const double balance = Match().Population().PopulationCurrency();
    ASSERT_EQ(Shown(offers.references.OfflinePanel.Get()), !answer.empty());
    if (answer.empty()) {
        EXPECT_FALSE(offers.WaitingForInput());
    } else {
        EXPECT_EQ(offers.references.OfflineStarCount->text,
                  "+" + std::to_string(static_cast<int>(c.gained / (c.rvUsed ? 4 : 1))));
        EXPECT_EQ(offers.references.MultiplierText->text, "X4");
        EXPECT_TRUE(Shown(&offers.references.SimpleCollect->gameObject())) << "the plain collect joins after 0.5 s";
        EXPECT_TRUE(offers.WaitingForInput());
        if (answer == "collect")
            offers.references.SimpleCollect->Press();
        else if (answer == "play")
            Match().GameStart();
        else
            offers.references.RVCollect->Press();
        RunSeconds(7); // the video's countdown
        // A second press of either button pays nothing more.
        if (HomeOffers* still = HomeOffers::Instance()) {
            still->CollectStars();
            still->MultiplyReward();
            RunSeconds(7);
            EXPECT_FALSE(Shown(still->references.OfflinePanel.Get()));
        }
    }
    EXPECT_DOUBLE_EQ(Match().Population().PopulationCurrency() - balance, c.gained);
    const std::vector<nlohmann::json> events = Events("offline_crowd_incremental");
    ASSERT_EQ(events.size(), c.gained > 0 ? 1u : 0u);
    if (!events.empty()) {
        EXPECT_DOUBLE_EQ(events[0]["current_follower"].get<double>(), balance);
        EXPECT_DOUBLE_EQ(events[0]["new_followers"].get<double>(), balance + c.gained);
        EXPECT_DOUBLE_EQ(events[0]["count_offline_crowd_collected"].get<double>(), c.gained);
        EXPECT_EQ(events[0]["rv_used"].get<bool>(), c.rvUsed);
        EXPECT_TRUE(events[0].contains("game_count"));
    }
    // The time away is settled: the next start counts from now (whether or not the panel opened).
    if (c.level > 1) {
        EXPECT_NEAR(BinaryPrefs::GetDouble(TimeController::kLastLogin, 0), TimeController::SystemLocalNow(),
                    1.0 / (24 * 60));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Offers, OfflineEarningsTest,
    ::testing::Values(OfflineCase{"Collect", 30, 2, "collect", 5, false},
                      OfflineCase{"VideoMultiplies", 30, 2, "multiply", 20, true},
                      OfflineCase{"VideoClosedEarlyPaysThePlainAmount", 30, 2, "refused", 5, false},
                      OfflineCase{"PlayCollectsWhatWaits", 30, 2, "play", 5, false},
                      OfflineCase{"BelowTheMinimumNoPanel", 5, 2, "", 0, false},
                      OfflineCase{"NoRateNoPanel", 30, 1, "", 0, false},
                      OfflineCase{"ClockSetBackNoPanel", -600, 3, "", 0, false},
                      OfflineCase{"SixThousandMinutesAwayPayAllOfThem", 6000, 2, "collect", 1000, false}),
    [](const ::testing::TestParamInfo<OfflineCase>& param) { return std::string(param.param.name); });

// After the results' start-bigger video the home screen never shows its offers: the members come and the
// match starts by itself, once.
using StartBiggerTest = HomeOffersFixture;

TEST_F(StartBiggerTest, SkipsTheHomeScreenAndGrantsItsMembers)
{
    AwayFor(30, 2);
    BinaryPrefs::SetBool(GameConstants::STARTBIGGER_GAMEOVER, true);
    Boot();
    EXPECT_FALSE(BinaryPrefs::GetBool(GameConstants::STARTBIGGER_GAMEOVER, true)) << "used once";
    const engine::Clock& clock = engine_->clock();
    const double shown = clock.unscaledTime;
    ASSERT_TRUE(engine_->RunUntil([] { return Match().GameRunning(); }, 300));
    EXPECT_LT(clock.unscaledTime - shown, 0.5);
    EXPECT_EQ(SpawnManager::Instance()->ExtraMinions(), Config<StartBiggerGameOver>().MinionCount);
    EXPECT_TRUE(Events("GetBiggerShow").empty());
    EXPECT_TRUE(Events("offline_crowd_incremental").empty()) << "the time away waits for the next home screen";
}

// --- Skin-unlock toasts -----------------------------------------------------------------------------------

using SkinToastTest = HomeOffersFixture;

// Two skins unlocked away from home are announced one after the other on the next home screen; one unlocked
// on the home screen joins the queue at once.
TEST_F(SkinToastTest, UnlocksAreAnnouncedOneAtATime)
{
    const std::vector<Skin> skins{Inventory::ForTeam(2), Inventory::ForTeam(3), Inventory::ForTeam(4)};
    SkinUnlocker::Instance().SkinUnlocked(skins[0]);
    SkinUnlocker::Instance().SkinUnlocked(skins[1]);
    EXPECT_EQ(SkinUnlocker::UnlockedSkinCount(), 2) << "no home screen yet: they wait";
    Boot();
    HomeOffers& offers = Offers();
    EXPECT_EQ(SkinUnlocker::UnlockedSkinCount(), 0);
    EXPECT_TRUE(offers.IsUnlockingSkin());
    EXPECT_EQ(offers.ShownSkin(), skins[0].Id);
    SkinUnlocker::Instance().SkinUnlocked(skins[2]);
    EXPECT_EQ(offers.SkinsWaiting(), 2u) << "on the home screen the new one queues behind the one showing";

    RunSeconds(0.5f); // grown in, the tap now closes it
    offers.references.SkinUnlockButton->Press();
    RunSeconds(0.5f);
    EXPECT_EQ(offers.ShownSkin(), skins[1].Id);
    RunSeconds(HomeOffers::kToastSeconds + 1); // untouched, it closes by itself
    EXPECT_EQ(offers.ShownSkin(), skins[2].Id);
    RunSeconds(HomeOffers::kToastSeconds + 1);
    EXPECT_FALSE(offers.IsUnlockingSkin());
    EXPECT_FALSE(Shown(offers.references.SkinUnlockObject.Get()));
}

} // namespace
} // namespace game
