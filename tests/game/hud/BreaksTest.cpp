// The half-time and extra-time overlays in the real game scene, seeded and fixed-step: the referee's five
// beats count 5 to 1, each on a beat of its baked gesture, and an offer left alone ends the match as timed
// out 5.5 s after the first beat; taking
// it adds the seconds to the clock and its display; the half-time boost brings its members at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <memory>
#include <set>

#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshAnimationPlayer.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/Config.h"
#include "game/config/GameLayers.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"
#include "game/progression/PlayerData.h"
#include "game/services/AnalyticsLog.h"
#include "game/skins/Inventory.h"
#include "game/skins/Skin.h"
#include "game/ui/ExtraTimeUIManager.h"
#include "game/ui/HalfTimeUIManager.h"
#include "game/ui/HudPanel.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

// Plays seeded matches up to a break and reads the outcome from the overlay managers, the clock,
// the crowd registry and the analytics log. The fixture's tests for the extra-time offer share one
// path: it boots a match without half time, gives the player a crowd, cuts the clock to one second
// and runs until the offer shows. From there a test either leaves the offer alone or presses its
// button. The half-time test boots its own match with the boost switched on, and the counter's
// fallback test builds a bare engine without the fixture.
class BreaksTest : public MatchFixture {
protected:
    /// A match with a crowd for the player, and its clock at its last second.
    void ReachTheEndOfTime()
    {
        // Half time is off because the clock is about to jump past its moment, and its card would
        // stop the match before the offer could.
        Boot({}, [](ABTestLoader& loader) { loader.HalfTimeConfig.UseHalfTime = false; });
        // Records how the match ended: 1 for a death, 0 for time running out. The initial -1 means
        // the event has not fired, so a check for 0 also proves that it did.
        Match().showGameOverScreens.Add([this](bool dead) { endedDead = dead ? 1 : 0; });
        Match().GameStart();
        SpawnManager::Instance()->SpawnPlayerAdditionalFromRV(5); // only a player with a crowd is offered extra time
        engine_->Step();
        TimerManager::Instance()->SetBaseTime(1);
        // Waits at most 60 frames, two seconds at 30 a second, for a clock with one second left.
        // ASSERT macros need a function returning void, so this helper reports through the
        // fixture's state.
        ASSERT_TRUE(engine_->RunUntil([] { return ExtraTimeUIManager::Instance()->isShowing; }, 60));
    }
    // Reads the log file back and keeps the records of that name in the order they were read. A
    // record without a name counts as "" and is passed over instead of throwing.
    std::vector<nlohmann::json> Events(const std::string& name)
    {
        std::vector<nlohmann::json> out;
        for (const auto& event : AnalyticsLog::Read(sdk_->Analytics().File()))
            if (event.value("name", "") == name)
                out.push_back(event);
        return out;
    }
    int endedDead = -1;
};

TEST_F(BreaksTest, TheRefereeCountsFiveBeatsAndTheOfferRunsOutIntoATimedOutEnd)
{
    ReachTheEndOfTime();
    ExtraTimeUIManager& offer = *ExtraTimeUIManager::Instance();
    EXPECT_TRUE(TimerManager::Instance()->IsClockPaused());
    EXPECT_FALSE(UIManager::Instance()->references.Canvas->enabled()) << "the game canvas is off meanwhile";

    std::vector<std::string> shown;
    float firstBeat = -1, ended = -1;
    // The predicate doubles as a per-frame probe: it samples the count and the match state after
    // each step. The limit of 300 frames is ten seconds, well beyond the expected 5.5.
    ASSERT_TRUE(engine_->RunUntil(
        [&] {
            const engine::Text* text = offer.countDownText.Get();
            // A digit stays up for about 30 frames, so it is stored only when it differs from the
            // last one stored. Text on an inactive object is ignored, which keeps whatever it held
            // before the first beat out of the list.
            if (text && text->gameObject().activeInHierarchy() && (shown.empty() || shown.back() != text->text)) {
                shown.push_back(text->text);
                if (firstBeat < 0)
                    firstBeat = engine::Time::RealtimeSinceStartup();
            }
            if (Match().IsGameOver() && ended < 0)
                ended = engine::Time::RealtimeSinceStartup();
            return ended >= 0;
        },
        30 * 10));
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(offer.referee->GetComponent<DecrementCounter>()->BeatsRaised(), DecrementCounter::kBeats);
    // Beats at 0, 1, 2, 3 and 4 s leave 1.5 s after the last. Both moments are seen at frame
    // steps, hence two frames of tolerance, about 0.067 s.
    EXPECT_NEAR(ended - firstBeat, 5.5f, 2.0f / 30);
    EXPECT_FALSE(offer.rvButton->interactable) << "out of time, the offer cannot be taken";
    EXPECT_FALSE(offer.ExtraTimeUsed);
    EXPECT_EQ(TimerManager::Instance()->ExtraTimesGiven(), 0);
    // The end screens' event gets two more frames after IsGameOver turns true before its result is
    // read.
    engine_->RunFrames(2);
    EXPECT_EQ(endedDead, 0) << "a timed-out end, not a death";
}

TEST_F(BreaksTest, EachBeatFallsOnABeatOfTheRefereesBakedGestureWhichItsOwnCameraFilms)
{
    // The null renderer draws nothing, yet the render system still keeps the frame and visibility
    // counts checked at the end. Being a local, it is destroyed before the fixture's TearDown.
    engine::RenderSystem render(*engine_, std::make_unique<engine::NullRenderer>()); // headless graphics
    ReachTheEndOfTime();
    ExtraTimeUIManager& offer = *ExtraTimeUIManager::Instance();
    const DecrementCounter& count = *offer.referee->GetComponent<DecrementCounter>();
    const engine::MeshRenderer& body = *offer.referee->GetComponent<engine::MeshRenderer>();
    const engine::MeshAnimationPlayer& player = *offer.referee->GetComponent<engine::MeshAnimationPlayer>();
    ASSERT_EQ(body.mesh->name, "referee");
    const engine::MeshAnimation& gesture = count.Gesture();
    ASSERT_EQ(body.mesh->FindAnimation("count")->events.size(), gesture.events.size()) << "the mesh's own gesture";
    ASSERT_EQ(gesture.events.size(), 5u);

    std::vector<float> beatTimes;
    std::set<int> framesShown;
    ASSERT_TRUE(engine_->RunUntil(
        [&] {
            // Stores the gesture time on the first frame that a new beat is seen, one entry a
            // frame at most.
            if (count.BeatsRaised() > static_cast<int>(beatTimes.size()))
                beatTimes.push_back(count.GestureTime());
            // Animation 0 is the count and 1 the idle stance, so idle frames must not enter the
            // set.
            if (player.animationIndex() == 0)
                framesShown.insert(player.CurrentFrame());
            return count.GestureTime() >= gesture.length;
        },
        30 * 6));
    ASSERT_EQ(beatTimes.size(), 5u);
    for (size_t i = 0; i < beatTimes.size(); ++i) {
        // Exact float comparison works here because whole numbers from 0 to 4 are represented
        // exactly.
        EXPECT_EQ(gesture.events[i].time, static_cast<float>(i)) << "a beat a second";
        // A beat shows on the first frame at or past its time, so it may be seen up to one frame
        // late. Beat 2, due at 2.0 s, may read about 2.033; the extra hundredth of a frame absorbs
        // rounding.
        EXPECT_NEAR(beatTimes[i], gesture.events[i].time, 1.01f / 30) << "beat " << i;
    }
    EXPECT_GT(framesShown.size(), static_cast<size_t>(gesture.frameCount) / 2) << "the gesture plays its frames";
    engine_->RunFrames(1);
    EXPECT_EQ(player.animationIndex(), 1) << "then the referee stands idle";
    EXPECT_FALSE(Match().IsGameOver()) << "the offer still runs out half a second later";

    // Its own camera draws the referee alone into the offer's picture; the match's camera leaves it out.
    const engine::Camera& camera = *offer.renderCamera->GetComponent<engine::Camera>();
    ASSERT_TRUE(camera.targetTexture);
    // The last beat falls at 4 s, which is 120 frames in, so over 100 pictures means the camera
    // filmed throughout and not just once.
    EXPECT_GT(camera.targetTexture->framesRendered(), 100);
    EXPECT_EQ(camera.targetTexture->lastVisible(), 1);
    EXPECT_EQ(offer.gameObject().GetComponentInChildren<engine::RawImage>()->renderTexture, camera.targetTexture);
    EXPECT_FALSE(engine::LayerMask::Contains(engine::Camera::main()->cullingMask, Layers::kUIModel));
}

TEST(DecrementCounter, ARefereeWithoutItsGestureStillCountsFiveBeatsASecondApart)
{
    engine::Engine engine(engine::EngineSettings{1.0 / 30.0});
    engine.scenes().Register(1, "count", [](engine::Scene&) {});
    engine.scenes().LoadSceneImmediately(1);
    engine::GameObject& referee = engine.scenes().ActiveScene()->CreateGameObject("Referee");
    referee.AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Get("cube"), nullptr);
    auto& player = referee.AddComponent<engine::MeshAnimationPlayer>();
    // The counter is added while the object is inactive so that its player is assigned before
    // activation starts it.
    referee.SetActive(false);
    auto& count = referee.AddComponent<DecrementCounter>();
    count.player = &player;
    referee.SetActive(true);
    // A cube has no "count" animation, so these five events come from the counter's own fallback.
    ASSERT_EQ(count.Gesture().events.size(), 5u);
    std::vector<int> beatFrames;
    for (int frame = 0; frame < 30 * 6; ++frame) {
        engine.Step();
        if (count.BeatsRaised() > static_cast<int>(beatFrames.size()))
            beatFrames.push_back(frame);
    }
    // The first beat as it starts, then one a second: frame 30 i - 1 ends second i, give or take the rounding
    // of the summed frame times.
    ASSERT_EQ(beatFrames.size(), 5u);
    EXPECT_EQ(beatFrames[0], 0);
    // Frames are numbered from 0: for i = 2 the expected frame is 59, and 58 to 60 pass.
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(beatFrames[static_cast<size_t>(i)], 30 * i - 1, 1) << "beat " << i;
}

TEST_F(BreaksTest, TakingTheOfferAddsItsSecondsToTheClockAndItsDisplay)
{
    ReachTheEndOfTime();
    // 45 frames are 1.5 s, midway between the beat at 1 s, which shows 4, and the one at 2 s,
    // which shows 3.
    engine_->RunFrames(45); // two beats in: the offer shows 4
    ExtraTimeUIManager& offer = *ExtraTimeUIManager::Instance();
    ASSERT_EQ(offer.countDownText->text, "4");
    offer.rvButton->Press(); // the stand-in SDK's video is watched at once
    engine_->RunFrames(12);  // the view fades out

    TimerManager& timer = *TimerManager::Instance();
    EXPECT_TRUE(Match().GameRunning());
    EXPECT_FALSE(timer.IsClockPaused());
    EXPECT_TRUE(offer.ExtraTimeUsed);
    EXPECT_EQ(timer.ExtraTimesGiven(), 1);
    // The clock may already have run during the fade, but 12 frames use up at most 0.4 s of the 30
    // added.
    EXPECT_GT(timer.RemainingTime(), 29.0f);
    EXPECT_LE(timer.RemainingTime(), 30.0f);
    // 30 real seconds are 40 on the faster clock (120 shown over 90).
    EXPECT_EQ(UIManager::Instance()->references.Hud->references.TimerText->text, "00:40");
    EXPECT_TRUE(UIManager::Instance()->references.Canvas->enabled());
    EXPECT_FALSE(offer.Visible());

    // The clock's offer and its use are live-ops events: they go to the live-ops providers.
    const nlohmann::json providers = {"MarluxAnalytics", "GameAnalytics", "FirebaseAnalytics"};
    for (const char* name : {"ExtraTimeShow", "ExtraTimeUse"}) {
        const std::vector<nlohmann::json> events = Events(name);
        // Stops the test here when nothing was logged, since events[0] on an empty vector is
        // undefined behaviour.
        ASSERT_EQ(events.size(), 1u) << name;
        // JSON arrays compare element by element, so the order of the providers counts too.
        EXPECT_EQ(events[0].value("providers", nlohmann::json()), providers) << name;
        EXPECT_EQ(events[0]["properties"]["ConsecutiveUse"], 0) << name;
    }
}

TEST_F(BreaksTest, TheHalfTimeBoostBringsItsMembersAndResumesTheMatch)
{
    Boot({}, [](ABTestLoader& loader) {
        loader.HalfTimeConfig.UseMinionBoost = true;
        loader.HalfTimeConfig.MinionBoostAmount = 20;
    });
    Match().GameStart();
    engine_->Step();
    // A distinctive best score, set before the card opens, shows that the event carries the stored
    // value.
    PlayerData::Instance().SetBestScore(37);
    TimerManager& timer = *TimerManager::Instance();
    timer.SetBaseTime(46);
    HalfTimeUIManager& halfTime = *HalfTimeUIManager::Instance();
    ASSERT_TRUE(engine_->RunUntil([&] { return halfTime.IsOpen(); }, 90));
    EXPECT_TRUE(timer.IsClockPaused());
    ASSERT_TRUE(halfTime.halfTimeRef) << "the card is shown";
    ASSERT_TRUE(halfTime.minionBoostButton->gameObject().activeSelf());
    EXPECT_EQ(halfTime.minionBoostAmount->text, "+20");
    ASSERT_TRUE(engine_->RunUntil([&] { return halfTime.ContinueShown(); }, 40)) << "continue shows within a second";
    const std::vector<nlohmann::json> triggers = Events("half_time_trigger");
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_FALSE(triggers[0].contains("providers")) << "a core event: the SDK's default providers";
    const nlohmann::json& p = triggers[0]["properties"];
    // A field missing from the event reads as -1, which cannot equal the 37 set above.
    EXPECT_EQ(p.value("best_score", -1), 37);
    // Position and size are read now but were logged when the card opened; they agree only as long
    // as the stopped match leaves the crowds unchanged.
    EXPECT_EQ(p.value("race_position", -1), MinionManager::Instance()->GetPlayerPosition());
    EXPECT_EQ(p.value("score", -1), MinionManager::Instance()->GetTeamSize(1));
    EXPECT_TRUE(p.contains("kills") && p.contains("game_count"));

    const int before = MinionManager::Instance()->GetTeamSize(1);
    halfTime.minionBoostButton->Press();
    // The wait is short because the match runs again after the press, and a longer one could let
    // play itself change the crowd and spoil the exact count of 20.
    engine_->RunFrames(2);
    EXPECT_EQ(MinionManager::Instance()->GetTeamSize(1), before + 20);
    EXPECT_FALSE(timer.IsClockPaused());
    EXPECT_FALSE(halfTime.IsOpen());
    // The reference itself turns false once the card has been destroyed, whereas the boost button
    // is merely deactivated and can still be reached.
    EXPECT_FALSE(halfTime.halfTimeRef) << "the card is gone";
    EXPECT_FALSE(halfTime.minionBoostButton->gameObject().activeSelf());
}

} // namespace
