/*
 * Drives ads through the static Nimbra calls and checks what reaches the screen, which callback
 * comes back and how long the next ad is held off. A desktop test installs its SDK and presenter
 * in SetUp, calls Initialise to run frames until the init event arrives, then moves time on with
 * RunSeconds. The presenter records what was shown and hidden, and closing its current ad is how a
 * test plays the user. The last two tests stand apart: one round-trips pacing values through the
 * config codec, the other installs the headless SDK on the plain fixture.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "game/services/AdAvailability.h"
#include "game/services/DesktopNimbraSdk.h"
#include "game/services/HeadlessNimbraSdk.h"
#include "game/services/HouseAd.h"
#include "game/services/IAdPresenter.h"
#include "game/services/NimbraMediator.h"
#include "tests/game/services/SdkFixture.h"

using namespace game;

namespace {

/// Stands in for the overlay: remembers the ad on screen so the test can press its button.
class ScriptedPresenter final : public IAdPresenter {
public:
    void Show(const std::shared_ptr<HouseAd>& ad) override
    {
        shown.push_back(ad->Placement());
        current = ad;
    }
    void Hide(const HouseAd& ad) override
    {
        hidden.push_back(ad.Placement());
        // The placement is read first because ad may be the very object current holds, and this
        // reset may drop its last reference.
        current.reset();
    }
    std::shared_ptr<HouseAd> current;
    std::vector<std::string> shown, hidden;
};

/// The desktop SDK under a fixed-step engine at 60 frames per second, pumped by its mediator.
class HouseAdsTest : public SdkFixture {
protected:
    void SetUp() override
    {
        SdkFixture::SetUp();
        auto sdk = std::make_unique<DesktopNimbraSdk>();
        // Install takes the ownership, so this raw pointer is kept for calls on the concrete type.
        // It must be set again whenever a test installs another SDK.
        sdk_ = sdk.get();
        Nimbra::Install(std::move(sdk));
        Nimbra::Sdk().SetAdPresenter(presenter_);
    }
    void Initialise(const nlohmann::json& payload = nlohmann::json::object())
    {
        // The payload goes in before any frame runs, so initialisation already works with the
        // test's pacing values.
        sdk_->SetRemoteConfig(payload);
        bool done = false;
        Nimbra::SubscribeOnInitFinishedEvent([&](const NimbraInitCallbackResult&) { done = true; });
        ASSERT_TRUE(engine_->RunUntil([&] { return done; }, 30));
    }
    // Adding a half makes the cast round to the nearest frame instead of cutting down: 1.1 seconds
    // is 66 frames, 3.1 seconds is 186.
    void RunSeconds(float seconds) { engine_->RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    DesktopNimbraSdk* sdk_ = nullptr;
    std::shared_ptr<ScriptedPresenter> presenter_ = std::make_shared<ScriptedPresenter>();
};

TEST_F(HouseAdsTest, RewardedVideoClosedEarlyIsNotWatchedAndWaitedOutIs)
{
    EXPECT_FALSE(Nimbra::IsRewardedVideoAvailable()) << "nothing before the SDK is up";
    Initialise();
    ASSERT_TRUE(Nimbra::IsRewardedVideoAvailable());
    ASSERT_NE(NimbraMediator::Instance(), nullptr);

    std::vector<bool> results;
    Nimbra::ShowRewardedVideo([&](bool watched) { results.push_back(watched); }, "Double Reward");
    ASSERT_TRUE(presenter_->current);
    EXPECT_FALSE(Nimbra::IsRewardedVideoAvailable()) << "one ad at a time";
    RunSeconds(2);
    // Two seconds gone and three left means a rewarded video lasts five. The tolerance of 0.05
    // seconds is three frames.
    EXPECT_NEAR(presenter_->current->Remaining(), 3.0f, 0.05f);
    presenter_->current->RequestClose();
    // No frame runs after RequestClose, so the callback must come from inside that call, and an
    // early close still reports false instead of staying silent.
    EXPECT_EQ(results, std::vector<bool>{false});

    Nimbra::ShowRewardedVideo([&](bool watched) { results.push_back(watched); }, "Extra_Time");
    // Six seconds outlast the five-second video, which must then report true and hide itself with
    // no close request.
    RunSeconds(6);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_FALSE(presenter_->current);
    EXPECT_EQ(presenter_->hidden, (std::vector<std::string>{"Double Reward", "Extra_Time"}));
}

TEST_F(HouseAdsTest, InterstitialIsSkippableAfterAMomentAndPaced)
{
    // The default rules would hold this ad back in the first games and make the next one load for
    // a while. Both zeros lift that, so the 30-second pacing is the only wait left to test.
    Initialise(
        {{"NimbraAds", {{"interstitial", 30}, {"interstitialAfterGames", 0}, {"interstitialReloadSeconds", 0}}}});
    int closed = 0;
    Nimbra::ShowInterstitial([&] { ++closed; }, false, "AfterScoreBoard_TimesUp");
    ASSERT_TRUE(presenter_->current);
    presenter_->current->RequestClose(); // too early: ignored
    EXPECT_EQ(closed, 0);
    // 66 frames after showing, the same request that was ignored above is accepted.
    RunSeconds(1.1f);
    presenter_->current->RequestClose();
    EXPECT_EQ(closed, 1);

    // Within the pacing interval nothing shows, but the flow behind it goes on at once.
    EXPECT_FALSE(Nimbra::IsInterstitialAvailable());
    Nimbra::ShowInterstitial([&] { ++closed; }, false, "Restart");
    // The count rises although no ad was shown: a refused interstitial still runs its callback, or
    // the game flow waiting on it would hang.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(presenter_->shown.size(), 1u);
    Nimbra::ShowInterstitial(nullptr, true, "Pitstop"); // the flag skips pacing
    EXPECT_EQ(presenter_->shown.size(), 2u);
    RunSeconds(3.1f);
    EXPECT_FALSE(presenter_->current) << "the card closes by itself";
}

TEST_F(HouseAdsTest, NoInterstitialIsLoadedInAPlayersFirstThreeGames)
{
    Initialise();
    int closed = 0;
    for (int game = 1; game <= 3; ++game) {
        Nimbra::OnGameStarted(std::to_string(game), nullptr);
        // Both values of the flag are tried, since ignoring conditions must not lift the hold on
        // the first games.
        for (bool ignoreConditions : {false, true}) {
            EXPECT_FALSE(Nimbra::IsInterstitialAvailable()) << game;
            Nimbra::ShowInterstitial([&] { ++closed; }, ignoreConditions, "Half Time");
        }
        EXPECT_TRUE(Nimbra::IsRewardedVideoAvailable()) << "videos are opt-in and never held back";
        Nimbra::OnGameFinished(true, 10, std::to_string(game), nullptr);
        // The finished game's own results come next: still none.
        Nimbra::ShowInterstitial([&] { ++closed; }, false, "AfterScoreBoard_TimesUp");
    }
    // Two calls during each game and one after it, over three games, make nine.
    EXPECT_EQ(closed, 9) << "every flow goes on at once";
    EXPECT_TRUE(presenter_->shown.empty());

    Nimbra::OnGameStarted("4", nullptr);
    // Starting the fourth game is enough to lift the hold; no frame runs in between.
    EXPECT_TRUE(Nimbra::IsInterstitialAvailable());
    Nimbra::ShowInterstitial(nullptr, true, "Half Time");
    EXPECT_EQ(presenter_->shown, std::vector<std::string>{"Half Time"});
}

TEST_F(HouseAdsTest, AfterTheFirstGamesOnePerGameAndTwoMinutesApartEvenIgnoringConditions)
{
    // Three games already counted make the next one the fourth, so the hold on the first games is
    // over from the start.
    sdk_->SetGameCount(3);
    Initialise();
    auto showAndClose = [&](bool ignoreConditions, const char* placement) {
        // ShowInterstitial returns nothing to go by, so a longer shown list is the sign that an ad
        // came up.
        const size_t before = presenter_->shown.size();
        Nimbra::ShowInterstitial(nullptr, ignoreConditions, placement);
        if (presenter_->shown.size() == before)
            return false;
        RunSeconds(1.1f);
        presenter_->current->RequestClose();
        return true;
    };
    Nimbra::OnGameStarted("4", nullptr);
    EXPECT_TRUE(showAndClose(true, "Half Time"));
    // The first ad closed 1.1 seconds after it was shown, so this reaches 120.1 seconds from
    // showing but only 119 from closing. The refusal that follows proves the wait counts from the
    // close.
    RunSeconds(119);
    EXPECT_FALSE(showAndClose(true, "Pitstop")) << "the next one is still loading";
    RunSeconds(1);
    // The unflagged call has to come first: a successful show would start a new wait, and the
    // refusal could then no longer be pinned on the cap.
    EXPECT_FALSE(showAndClose(false, "AfterScoreBoard_TimesUp")) << "one a game";
    EXPECT_TRUE(showAndClose(true, "Pitstop")) << "the flag skips the cap";
    Nimbra::OnGameFinished(true, 10, "4", nullptr);

    // Quitting and starting again does not bring the next one sooner.
    Nimbra::Install(nullptr);
    auto again = std::make_unique<DesktopNimbraSdk>();
    // The old pointer refers to the SDK just removed, and Initialise goes through sdk_, so it is
    // moved to the new one first.
    sdk_ = again.get();
    Nimbra::Install(std::move(again));
    Nimbra::Sdk().SetAdPresenter(presenter_);
    Initialise();
    Nimbra::OnGameStarted("5", nullptr);
    // The wait begun when Pitstop closed carries over into the new SDK: 100 seconds are too few,
    // 20 more complete the two minutes.
    RunSeconds(100);
    EXPECT_FALSE(Nimbra::IsInterstitialAvailable());
    RunSeconds(20);
    EXPECT_TRUE(showAndClose(false, "AfterGameOver_TimesUp"));
    // Three preset games plus the finished fourth. The fifth has only started and is not counted,
    // and the number outlived the change of SDK.
    EXPECT_EQ(sdk_->GetGameCount(), 4);
    EXPECT_EQ(presenter_->shown, (std::vector<std::string>{"Half Time", "Pitstop", "AfterGameOver_TimesUp"}));
}

TEST_F(HouseAdsTest, AdsSwitchedOffCallBackAtOnce)
{
    Initialise({{"NimbraAds", {{"rewardedVideo", "never"}, {"interstitial", "never"}}}});
    EXPECT_FALSE(Nimbra::IsRewardedVideoAvailable());
    std::vector<bool> results;
    int closed = 0;
    Nimbra::ShowRewardedVideo([&](bool watched) { results.push_back(watched); }, "Top_up");
    // The flag is true here, yet it cannot override an interstitial switched off by config.
    Nimbra::ShowInterstitial([&] { ++closed; }, true, "on_kill");
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(presenter_->shown.empty());
}

TEST_F(HouseAdsTest, LoadedSubscribersHearWhenAVideoBecomesReady)
{
    int loaded = 0;
    // Subscribing before Initialise catches the first load, and adding the bool counts only
    // successful ones.
    Nimbra::SubscribeOnRewardedVideoLoaded([&](bool ok) { loaded += ok; });
    Initialise({{"NimbraAds", {{"rewardedVideo", 10}}}});
    EXPECT_EQ(loaded, 1);
    Nimbra::ShowRewardedVideo([](bool) {}, "Double Reward");
    presenter_->current->RequestClose();
    RunSeconds(5);
    EXPECT_EQ(loaded, 1) << "paced: not ready again yet";
    // 5 and 5.1 seconds make 10.1 since the close, just past the pacing of 10.
    RunSeconds(5.1f);
    EXPECT_EQ(loaded, 2);
}

TEST(AdAvailabilityTest, PacingReadsBackAsItIsWritten)
{
    // 1e-50 seconds is 0 as a float: no pause at all, so "always", which is also what it writes back as.
    for (double seconds : {0.0, 1e-50, 2.5, 1e8}) {
        AdAvailability read = AdAvailability::Never();
        ASSERT_TRUE(ConfigCodec<AdAvailability>::Read(seconds, read)) << seconds;
        // Starting from Never means a second read that left its target untouched would not match
        // the pacing read first.
        AdAvailability again = AdAvailability::Never();
        ASSERT_TRUE(ConfigCodec<AdAvailability>::Read(ConfigCodec<AdAvailability>::Write(read), again));
        EXPECT_EQ(again, read) << seconds;
    }
}

TEST_F(SdkFixture, HeadlessAdsResolveAtOnceWithTheChosenOutcome)
{
    auto sdk = std::make_unique<HeadlessNimbraSdk>(false);
    HeadlessNimbraSdk* headless = sdk.get();
    Nimbra::Install(std::move(sdk));
    Nimbra::Tick(0);
    std::vector<bool> results;
    Nimbra::ShowRewardedVideo([&](bool watched) { results.push_back(watched); }, "Double Reward");
    // The outcome is looked up at each show, so changing it after installation affects the next
    // video.
    headless->SetWatchRewardedVideos(true);
    Nimbra::ShowRewardedVideo([&](bool watched) { results.push_back(watched); }, "Double Reward");
    EXPECT_EQ(results, (std::vector<bool>{false, true}));

    // Starts as true so that the false expected below can only come from the callback.
    bool applies = true, settingsClosed = false;
    std::string failure;
    Nimbra::RequestGdprApplicability([&](bool a) { applies = a; });
    Nimbra::ShowGDPRSettings([&] { settingsClosed = true; });
    Nimbra::ShowCrossPromo([](const std::string&) {}, [&](const std::string& reason) { failure = reason; });
    EXPECT_FALSE(applies);
    EXPECT_TRUE(settingsClosed);
    EXPECT_FALSE(failure.empty());
}

} // namespace
