/*
 * Checks how the persistence controllers turn typed values into preference entries: the
 * controller's prefix goes in front of the key, a true boolean is stored as the integer 1, and a
 * long as decimal text. The tests write through a controller and read the raw entry, or plant a
 * raw entry and read it through the controller, so the stored format is pinned from both sides.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "game/boot/AdaptiveDifficultyPersistenceController.h"
#include "game/boot/LeaderboardPersistenceController.h"
#include "game/boot/PersistenceController.h"
#include "tests/game/config/BootFixture.h"

using namespace game;

namespace {

using PersistenceControllerTest = BootFixture;

TEST_F(PersistenceControllerTest, MatchCountsStartAtZeroAndLiveUnderTheirPrefixedKeys)
{
    auto& p = PersistenceController::Instance();
    EXPECT_EQ(p.TotalGamesPlayed(), 0);
    EXPECT_EQ(p.GamesWon(), 0);
    p.SetTotalGamesPlayed(p.TotalGamesPlayed() + 1);
    p.Save();
    // Save only leaves a request; this call carries it out. It has to come before Reset, or the
    // new count would not be on disk to read back.
    EXPECT_TRUE(engine::Preferences::SaveIfAsked()); // as the end of the frame does
    engine::Preferences::Reset();                    // read back from disk
    EXPECT_EQ(p.TotalGamesPlayed(), 1);
    EXPECT_EQ(engine::Preferences::GetInt("Marlux_Marlux_Optimisation_TotalGamesPlayed", -1), 1);

    EXPECT_EQ(LeaderboardPersistenceController().PrefixedKey("Rank"), "Marlux_Marlux_Leaderboard_Rank");
    EXPECT_EQ(AdaptiveDifficultyPersistenceController().PrefixedKey("difficultyLevel"),
              "Marlux_AdaptiveDifficulty_difficultyLevel");
}

TEST_F(PersistenceControllerTest, OnlyAStoredOneReadsAsTrue)
{
    const LeaderboardPersistenceController c;
    // The default passed is true, so each expected false must come from the stored number and not
    // from the fallback.
    for (auto [stored, expected] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
        engine::Preferences::SetInt(c.PrefixedKey("IsCountryCodeLoaded"), stored);
        EXPECT_EQ(c.GetBool("IsCountryCodeLoaded", true), expected) << stored;
    }
    c.DeleteKey("IsCountryCodeLoaded");
    EXPECT_TRUE(c.GetBool("IsCountryCodeLoaded", true)) << "absent: the default";
    c.SetBool("IsCountryCodeLoaded", true);
    EXPECT_EQ(engine::Preferences::GetInt(c.PrefixedKey("IsCountryCodeLoaded"), -1), 1);
}

TEST_F(PersistenceControllerTest, LongsAreDecimalTextAndBadTextReadsAsTheDefault)
{
    const LeaderboardPersistenceController c;
    // This is -(2^53 + 1), which a double cannot hold exactly, so a detour through floating point
    // would change the last digit.
    c.SetLong("Big", -9007199254740993LL);
    EXPECT_EQ(engine::Preferences::GetString(c.PrefixedKey("Big")), "-9007199254740993");
    EXPECT_EQ(c.GetLong("Big", 7), -9007199254740993LL);
    // Empty text, trailing letters, exponent notation and a number beyond 64 bits all give the
    // default 7 and log the full key.
    for (const char* bad : {"", "12x", "1e5", "99999999999999999999"}) {
        engine::Preferences::SetString(c.PrefixedKey("Big"), bad);
        engine::LogCapture log;
        EXPECT_EQ(c.GetLong("Big", 7), 7) << bad;
        EXPECT_TRUE(log.Contains("Marlux_Marlux_Leaderboard_Big")) << bad;
    }
}

} // namespace
