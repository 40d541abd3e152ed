#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Preferences.h"
#include "game/boot/BinaryPrefs.h"
#include "game/progression/PlayerData.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

// The real window on SDL's offscreen driver, so the close button's quit event arrives as a player's would.
class WindowQuitTest : public MatchFixture {
protected:
    void Configure(GameHostSettings& settings) override
    {
        settings.platform.preset = engine::HostPreset::Window;
        settings.platform.window.width = 270;
        settings.platform.window.height = 480;
        settings.platform.window.vsync = false;
    }

    /// Steps real-time frames, as the window's loop does, until done holds or 30 s of wall time have passed.
    bool RunFor(const std::function<bool()>& done)
    {
        using clock = std::chrono::steady_clock;
        const auto end = clock::now() + std::chrono::seconds(30);
        auto last = clock::now();
        while (clock::now() < end && !engine_->QuitRequested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto now = clock::now();
            engine_->Step(std::chrono::duration<double>(now - last).count());
            last = now;
            if (done())
                return true;
        }
        return done();
    }
};

// Closing the window in the middle of a match writes what the player has earned and chosen (both stores)
// before the loop ends, whoever runs the loop.
TEST_F(WindowQuitTest, TheCloseButtonMidMatchSavesBothStores)
{
    if (!host_)
        GTEST_SKIP() << "no window on SDL's offscreen driver here";
    host_->Boot(); // the desktop SDK serves the shipped payload
    ASSERT_TRUE(RunFor([] { return MapShown(); })) << "the game scene never got ready";
    Match().GameStart();
    ASSERT_TRUE(RunFor([] { return Match().GameRunning(); }));
    ASSERT_TRUE(Match().GameRunning());
    Match().Population().SetPopulationCurrency(1234);
    PlayerData::Instance().SetPlayerName("Quitter");

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    ASSERT_TRUE(RunFor([this] { return engine_->QuitRequested(); }));

    // What a new process would read: the stores' caches dropped unsaved, then read back from the files.
    BinaryPrefs::ResetCache();
    engine::Preferences::Reset();
    EXPECT_EQ(BinaryPrefs::GetDouble("POPULATIONCURRENCY_SAVE", -1), 1234);
    EXPECT_EQ(engine::Preferences::GetString(PlayerData::kNameKey, ""), "Quitter");
}

} // namespace
