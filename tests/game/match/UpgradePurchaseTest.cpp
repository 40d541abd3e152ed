#include <gtest/gtest.h>

#include "game/boot/GameConstants.h"
#include "game/match/IncrementalManager.h"
#include "game/services/Nimbra.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

using UpgradePurchaseTest = MatchFixture;

// Every purchase is reported with the balance before and after, the upgrade bought, the price and whether a
// video paid for it: a paid crowd level, and a magnet level that only a rewarded video buys (price 0).
TEST_F(UpgradePurchaseTest, APurchaseReportsEveryFieldOfTheUpgradeEvent)
{
    BinaryPrefs::SetInt(GameConstants::MagnetIncrement, 9); // level 9 is bought with a video
    Boot();
    Match().Population().SetPopulationCurrency(1000);
    IncrementalManager& upgrades = *IncrementalManager::Instance();
    ASSERT_EQ(upgrades.TryBuy(Upgrade::Crowd), IncrementalManager::BuyResult::Bought);
    ASSERT_EQ(upgrades.TryBuy(Upgrade::Magnet), IncrementalManager::BuyResult::Video);
    engine_->RunFrames(10);
    ASSERT_EQ(upgrades.MagnetLevel(), 10) << "the video was watched";

    std::vector<nlohmann::json> bought;
    for (const auto& event : AnalyticsLog::Read(sdk_->Analytics().File()))
        if (event.value("name", "") == "upgrade_crowd_incremental")
            bought.push_back(event["properties"]);
    ASSERT_EQ(bought.size(), 2u);
    const int games = Nimbra::GetGameCount();
    const nlohmann::json paid = {{"current_follower", 1000.0}, {"new_followers", 600.0},        {"game_count", games},
                                 {"count_magnet", 0},          {"count_katamari", 0},           {"count_crowd", 1},
                                 {"count_stars", 0},           {"total_currency_spent", 400.0}, {"rv_used", false}};
    const nlohmann::json video = {{"current_follower", 600.0}, {"new_followers", 600.0},      {"game_count", games},
                                  {"count_magnet", 1},         {"count_katamari", 0},         {"count_crowd", 0},
                                  {"count_stars", 0},          {"total_currency_spent", 0.0}, {"rv_used", true}};
    EXPECT_EQ(bought[0], paid);
    EXPECT_EQ(bought[1], video);
    EXPECT_TRUE(bought[0]["game_count"].is_number_integer());
    EXPECT_TRUE(bought[0]["current_follower"].is_number_float()) << "currency amounts are doubles";
}

} // namespace
