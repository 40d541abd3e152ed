/*
 * Checks the sound switch on three levels: the stored preference, the remote configuration and the
 * audio service itself. A stored value decides whether the player wants sound, and the
 * configuration decides whether sound may run at all, so the switch can read as on while the
 * service stands still. Each test boots with its own SoundConfig and then compares
 * IsSoundEnabled() with what Audio() really does.
 */
#include <gtest/gtest.h>

#include "engine/audio/IAudio.h"
#include "engine/core/Preferences.h"
#include "engine/host/Host.h"
#include "game/boot/PersistenceController.h"
#include "game/ui/SoundToggleButton.h"
#include "tests/game/match/MatchFixture.h"

namespace game {
namespace {

// Real SDL_mixer audio on SDL's dummy driver, so that switching is seen on the service itself.
class SoundSwitchTest : public MatchFixture {
protected:
    void Configure(GameHostSettings& settings) override { settings.platform.headlessAudio = true; }
    engine::IAudio& Audio() { return host_->Platform().Audio(); }
};

TEST_F(SoundSwitchTest, StoredOneIsOnAnythingElseOffAbsentFollowsTheConfiguration)
{
    struct Case {
        bool byDefault;
        int stored; // -1: absent
        bool on;
    };
    // Only a stored 1 reads as on; 2 and -7 count as off even where the default is on. The default
    // matters just for the absent rows.
    const Case cases[] = {
        {true, -1, true}, {false, -1, false}, {true, 1, true},   {false, 1, true},
        {true, 0, false}, {true, 2, false},   {true, -7, false},
    };
    Boot({{"SoundConfig", {{"isEnabled", true}}}});
    for (const Case& c : cases) {
        ABTestLoader::Instance()->SoundConfig.isEnabledByDefault = c.byDefault;
        // Clears what the previous row stored, so that an absent row really finds no key.
        engine::Preferences::DeleteKey(SoundToggleButton::kKey);
        if (c.stored != -1)
            engine::Preferences::SetInt(SoundToggleButton::kKey, c.stored);
        EXPECT_EQ(SoundToggleButton::IsSoundEnabled(), c.on) << "default " << c.byDefault << ", stored " << c.stored;
    }
}

TEST_F(SoundSwitchTest, OffSilencesAtOnceAndSurvivesARestartOnComesBack)
{
    Boot({{"SoundConfig", {{"isEnabled", true}}}});
    ASSERT_TRUE(Audio().IsRunning());
    // A loop keeps playing until stopped, so its end below is the switch's doing and not the sound
    // running out.
    const engine::SoundHandle loop = Audio().StartLoop("CrowdMurmur");
    ASSERT_TRUE(Audio().IsPlaying(loop));
    std::vector<bool> raised;
    // The handler writes to a local vector by reference, so it is removed before the test ends; a
    // later toggle would otherwise write to a dead object.
    const auto id = SoundToggleButton::SoundToggled.Add([&](bool on) { raised.push_back(on); });

    SoundToggleButton::SetSoundEnabled(false);
    EXPECT_FALSE(Audio().IsPlaying(loop));
    EXPECT_FALSE(Audio().IsRunning());
    EXPECT_EQ(Audio().Play("ButtonClick"), engine::kNoSound);
    // Saved at once: what a restart reads back.
    engine::Preferences::Reset();
    // With the preferences reset, this answer no longer rests on the value set in memory above.
    EXPECT_FALSE(SoundToggleButton::IsSoundEnabled());

    SoundToggleButton::SetSoundEnabled(true);
    EXPECT_TRUE(Audio().IsRunning());
    EXPECT_NE(Audio().Play("ButtonClick"), engine::kNoSound);
    SoundToggleButton::SoundToggled.Remove(id);
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));
}

TEST_F(SoundSwitchTest, WithheldByTheConfigurationTheSwitchCannotStartSound)
{
    Boot({{"SoundConfig", {{"isEnabled", false}}}});
    SoundToggleButton::SetSoundEnabled(true);
    // The player's choice is kept although the configuration holds the sound back.
    EXPECT_TRUE(SoundToggleButton::IsSoundEnabled());
    EXPECT_FALSE(Audio().IsRunning());
}

// Withheld at a scene start because too few matches were played, sound starts at the first scene start of the
// same session that has played enough.
TEST_F(SoundSwitchTest, SoundWithheldForNewPlayersStartsOnceEnoughMatchesArePlayed)
{
    Boot({{"SoundConfig", {{"isEnabled", true}, {"firstTimeAppearance", 1}}}});
    ASSERT_FALSE(Audio().IsRunning()) << "no match played yet";
    // One match played meets firstTimeAppearance 1, but sound starts only with the scene load that
    // Reset brings, so the load count is read before it.
    PersistenceController::Instance().SetTotalGamesPlayed(1);
    const int loads = gameLoads_;
    Match().Reset();
    ASSERT_TRUE(engine_->RunUntil([&] { return HomeAgain(loads); }, kBootFrames));
    EXPECT_TRUE(Audio().IsRunning());
    EXPECT_NE(Audio().Play("ButtonClick"), engine::kNoSound);
}

} // namespace
} // namespace game
