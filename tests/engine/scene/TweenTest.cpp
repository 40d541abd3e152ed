/*
 * Advances tweens and sequences through a real Engine at a fixed step and checks the values,
 * callbacks and active counts they leave behind. The fixture tests start tweens on objects of the
 * active scene or on local variables, run a known number of frames, then compare. Because the step
 * is fixed, a time in seconds maps to a frame number, and the expected values are worked out from
 * that. The shake test at the end builds engines of its own, one after the other, so that two
 * whole runs can be compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Tween.h"
#include "engine/scene/TweenManager.h"
#include "engine/scene/TweenSequence.h"

using namespace engine;

namespace {

// Frame counts below follow from this step: 0.5 s is 15 frames, 0.1 s is 3 and 1 s is 30. Changing
// it invalidates the numbers in the tests.
constexpr double kStep = 1.0 / 30.0;

// Each test gets a fresh engine with one empty scene already loaded, since scene() dereferences
// the active scene without a check.
class TweenTest : public ::testing::Test {
protected:
    TweenTest() : engine(EngineSettings{kStep, 7, 30})
    {
        // Registration has to come first, because the load on the next line looks the scene up by
        // the same id, 1.
        engine.scenes().Register(1, "tween", [](Scene&) {});
        engine.scenes().LoadSceneImmediately(1);
    }
    Scene& scene() { return *engine.scenes().ActiveScene(); }
    GameObject& Make(const char* name = "object") { return scene().CreateGameObject(name); }

    Engine engine;
};

// Compares exactly, with no tolerance, and one component at a time so that a failure names the
// axis.
void ExpectVec3Eq(Vec3 a, Vec3 b)
{
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

// Every kind of tween, 0.5 s long: not there one frame early, exactly there at the end.
TEST_F(TweenTest, EveryKindEndsExactlyOnItsEndValueAfterItsDuration)
{
    // Storage for the tweens that work through a getter and setter rather than a Transform. The
    // initial values differ from the end values in the table; if they matched, the check one frame
    // early would fail.
    struct Shared {
        float f = 0.1f;
        Vec2 v2{0.3f, 0.7f};
        Vec3 v3{0.1f, 0.2f, 0.3f};
        Color color{0.1f, 0.2f, 0.3f, 0.9f};
        int i = 0;
        bool called = false;
    };
    // One row per kind of tween: start launches it, and atEnd tells whether the object or the
    // shared values hold exactly the end value. atEnd is asked twice, once when it must be false
    // and once when it must be true.
    struct Case {
        const char* name;
        std::function<void(GameObject&, Shared&)> start;
        std::function<bool(GameObject&, const Shared&)> atEnd;
    };
    const Vec3 end{1.1f, -2.3f, 3.7f};
    // Same angles as the RotateEuler row, which must therefore end on exactly the quaternion that
    // Quat::Euler gives for them.
    const Quat endRotation = Quat::Euler(10, 250, 33);
    const std::vector<Case> cases = {
        {"Move", [&](GameObject& g, Shared&) { Tween::Move(g.transform(), end, 0.5f).SetEase(Ease::InOutBack); },
         [&](GameObject& g, const Shared&) { return g.transform().position() == end; }},
        {"LocalMove", [&](GameObject& g, Shared&) { Tween::LocalMove(g.transform(), end, 0.5f); },
         [&](GameObject& g, const Shared&) { return g.transform().localPosition() == end; }},
        {"Scale", [&](GameObject& g, Shared&) { Tween::Scale(g.transform(), end, 0.5f).SetEase(Ease::OutElastic); },
         [&](GameObject& g, const Shared&) { return g.transform().localScale() == end; }},
        {"ScaleUniform", [&](GameObject& g, Shared&) { Tween::Scale(g.transform(), 0.0f, 0.5f); },
         [&](GameObject& g, const Shared&) { return g.transform().localScale() == Vec3{}; }},
        {"RotateEuler",
         [&](GameObject& g, Shared&) {
             Tween::Rotate(g.transform(), Vec3{10, 250, 33}, 0.5f);
         },
         [&](GameObject& g, const Shared&) { return g.transform().rotation() == endRotation; }},
        {"LocalRotateQuat", [&](GameObject& g, Shared&) { Tween::LocalRotate(g.transform(), endRotation, 0.5f); },
         [&](GameObject& g, const Shared&) { return g.transform().localRotation() == endRotation; }},
        {"PunchPosition",
         [&](GameObject& g, Shared&) {
             // A punch has no end value of its own. It must return to {1, 1, 1}, the position the
             // loop sets before starting it.
             Tween::PunchPosition(g.transform(), {0, 2, 0}, 0.5f);
         },
         [&](GameObject& g, const Shared&) {
             return g.transform().localPosition() == Vec3{1, 1, 1};
         }},
        {"PunchScale",
         [&](GameObject& g, Shared&) {
             // Nothing sets a scale on the object, so rest is the default scale of one.
             Tween::PunchScale(g.transform(), {1, 1, 1}, 0.5f, 10, 0.5f);
         },
         [&](GameObject& g, const Shared&) { return g.transform().localScale() == Vec3::One(); }},
        {"ShakePosition",
         [&](GameObject& g, Shared&) {
             // The offsets vary on the way, yet the last frame must restore the rest position
             // exactly, without a leftover offset.
             Tween::ShakePosition(g.transform(), 0.5f, {3, 3, 3});
         },
         [&](GameObject& g, const Shared&) {
             return g.transform().localPosition() == Vec3{1, 1, 1};
         }},
        {"ShakeRotation", [&](GameObject& g, Shared&) { Tween::ShakeRotation(g.transform(), 0.5f); },
         [&](GameObject& g, const Shared&) { return g.transform().localRotation() == Quat::Identity(); }},
        {"ToFloat",
         [](GameObject&, Shared& s) { Tween::To([&s] { return s.f; }, [&s](float v) { s.f = v; }, 0.7f, 0.5f); },
         [](GameObject&, const Shared& s) { return s.f == 0.7f; }},
        {"ToVec2",
         [](GameObject&, Shared& s) {
             Tween::To([&s] { return s.v2; }, [&s](Vec2 v) { s.v2 = v; }, Vec2{-5.1f, 9.3f}, 0.5f)
                 .SetEase(Ease::InBounce);
         },
         [](GameObject&, const Shared& s) {
             return s.v2 == Vec2{-5.1f, 9.3f};
         }},
        {"ToColor",
         [](GameObject&, Shared& s) {
             Tween::To([&s] { return s.color; }, [&s](Color c) { s.color = c; }, Color{0.9f, 0.7f, 0.33f, 0.1f}, 0.5f);
         },
         [](GameObject&, const Shared& s) {
             return s.color == Color{0.9f, 0.7f, 0.33f, 0.1f};
         }},
        {"Fade",
         [](GameObject&, Shared& s) {
             // Only alpha moves, from 0.9 to 0.3; atEnd also checks that red, green and blue kept
             // their starting values.
             Tween::Fade([&s] { return s.color; }, [&s](Color c) { s.color = c; }, 0.3f, 0.5f);
         },
         [](GameObject&, const Shared& s) {
             return s.color == Color{0.1f, 0.2f, 0.3f, 0.3f};
         }},
        {"ValueInt", [](GameObject&, Shared& s) { Tween::Value(3, 1234, 0.5f, [&s](int v) { s.i = v; }); },
         [](GameObject&, const Shared& s) { return s.i == 1234; }},
        {"ValueVec3",
         [](GameObject&, Shared& s) {
             Tween::Value(Vec3{}, Vec3{0.7f, 0.9f, 0.11f}, 0.5f, [&s](Vec3 v) { s.v3 = v; }).SetEase(Ease::InOutExpo);
         },
         [](GameObject&, const Shared& s) {
             return s.v3 == Vec3{0.7f, 0.9f, 0.11f};
         }},
        {"DelayedCall", [](GameObject&, Shared& s) { Tween::DelayedCall(0.5f, [&s] { s.called = true; }); },
         [](GameObject&, const Shared& s) { return s.called; }},
    };
    // Every case has its own object and its own Shared, so no value carries over from the row
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& g = Make(c.name);
        // Must precede start: the move rows need a start other than their end, and the punch and
        // shake rows take this as their rest position.
        g.transform().SetPosition({1, 1, 1});
        Shared shared;
        c.start(g, shared);
        // 14 frames are about 0.467 s; the single Step below brings the total to 15 frames, or 0.5
        // s.
        engine.RunFrames(14);
        bool early = c.atEnd(g, shared);
        // Punches and shakes start and end at rest; for them "early" only has to differ from rest.
        EXPECT_FALSE(early) << "already at its end one frame early";
        // The summed steps have to count as the full 0.5 s here. Rounding that left the tween a
        // hair short would fail the exact comparison that follows.
        engine.Step();
        EXPECT_TRUE(c.atEnd(g, shared));
        // A finished tween must leave the manager in the very frame it ends, or it would be
        // counted in the next case too.
        EXPECT_EQ(TweenManager::Current().ActiveCount(), 0u);
        g.Destroy();
    }
}

// The delay lasts 15 frames and the move 30 more. The start must be the position at the end of the
// delay, x = 2, not the x of the object when the tween was made.
TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsAndEaseShapesTheWay)
{
    GameObject& g = Make();
    Tween::Move(g.transform(), {10, 0, 0}, 1.0f).SetEase(Ease::InQuad).SetDelay(0.5f);
    g.transform().SetPosition({2, 0, 0}); // moved after the tween was made, before it started
    engine.RunFrames(15);
    EXPECT_EQ(g.transform().position().x, 2.0f);
    engine.RunFrames(15); // half way: InQuad gives a quarter of the way
    // InQuad at half time is 0.5 * 0.5 = 0.25, so x is 2 + 8 * 0.25 = 4. Starting from x = 0 would
    // give 2.5 instead.
    EXPECT_NEAR(g.transform().position().x, 2.0f + 8.0f * 0.25f, 1e-4f);
}

// Checks the timeline by logging the frame of each callback. Append puts an item at the end, Join
// beside the last appended one, Insert at a given time, and PrependInterval shifts all of them,
// including those added before it.
TEST_F(TweenTest, SequencePlaysItemsAtTheirTimes)
{
    GameObject& g = Make();
    std::vector<std::string> log;
    // Writes entries such as "move@45", so one comparison at the end covers both the order and the
    // frames.
    auto at = [&](const char* what) { log.push_back(std::string(what) + "@" + std::to_string(Time::FrameCount())); };
    TweenSequence::Create()
        .Append(Tween::Move(g.transform(), {3, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { at("move"); }))
        .Join(Tween::Scale(g.transform(), 2.0f, 0.25f).OnComplete([&] { at("scale"); }))
        .AppendInterval(0.5f)
        .AppendCallback([&] { at("callback"); })
        .Append(Tween::Move(g.transform(), {3, 0, 6}, 0.5f).SetEase(Ease::Linear))
        .Insert(0.1f, Tween::DelayedCall(0, [&] { at("insert"); }))
        .PrependInterval(1.0f)
        .OnComplete([&] { at("done"); });

    engine.RunFrames(30); // the prepended second
    EXPECT_NEAR(g.transform().position().x, 0.0f, 1e-5f);
    engine.RunFrames(8); // frame 38: half way through the first move
    EXPECT_NEAR(g.transform().position().x, 3.0f * 8 / 15, 1e-4f);
    engine.RunFrames(30); // frame 68: interval and callback done, second move under way from where the first ended
    // The second move targets x = 3 as well, so x stays put only if its start is read when it
    // begins. A start read while building the sequence would have x on its way from 0 again.
    EXPECT_EQ(g.transform().position().x, 3.0f);
    EXPECT_NEAR(g.transform().position().z, 6.0f * 8 / 15, 1e-4f);
    engine.RunFrames(7);
    ExpectVec3Eq(g.transform().position(), {3, 0, 6});
    EXPECT_EQ(g.transform().localScale(), (Vec3{2, 2, 2}));
    // With the prepended second, insert is at 1.1 s, frame 33. Scale ends at 1.25 s, which is
    // frame 37.5 and so seen on 38. The move ends at 1.5 s, the callback follows at 2.0 s, and the
    // second move ends at 2.5 s, frame 75.
    const std::vector<std::string> expected = {"insert@33", "scale@38", "move@45", "callback@60", "done@75"};
    EXPECT_EQ(log, expected);
}

// SetLoops takes the total number of plays, so two loops of 0.5 s end at frame 30 and three at
// frame 45.
TEST_F(TweenTest, LoopsRestartYoyoAndIncrement)
{
    float restart = 0, yoyo = 0, incremental = 0;
    int steps = 0, completes = 0;
    Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { restart = v; }).SetEase(Ease::Linear).SetLoops(2);
    Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { yoyo = v; })
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { incremental = v; }).SetLoops(3, LoopType::Incremental);

    engine.RunFrames(15);
    EXPECT_NEAR(yoyo, 1.0f, 1e-5f);
    engine.RunFrames(6);
    // Frame 21 is 0.7 s, that is 0.2 s into the second loop: 0.2 / 0.5 = 0.4 for the restarting
    // tween and 1 - 0.4 = 0.6 for the one coming back.
    EXPECT_NEAR(restart, 0.4f, 1e-4f);
    EXPECT_NEAR(yoyo, 0.6f, 1e-4f); // on its way back
    engine.RunFrames(9);
    EXPECT_EQ(restart, 1.0f);
    // An even number of yoyo loops finishes on the start value.
    EXPECT_EQ(yoyo, 0.0f);
    // Two loops give one step callback and one completion, not two steps.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(completes, 1);
    engine.RunFrames(15);
    // Each loop continues from where the last one ended: 0 to 1, 1 to 2, 2 to 3.
    EXPECT_EQ(incremental, 3.0f);
    // Another second shows that finished loops neither move on nor complete twice.
    engine.RunFrames(30);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(incremental, 3.0f);
}

// A loop count of -1 has no end, so only Kill stops this sequence. The callback sits at time zero
// of the loop and must run again on each pass.
TEST_F(TweenTest, InfiniteLoopsRunUntilKilledAndRestartSequencesReplayTheirCallbacks)
{
    int calls = 0;
    auto loop = TweenSequence::Create().AppendCallback([&] { ++calls; }).AppendInterval(0.5f);
    loop.SetLoops(-1);
    // 60 frames end exactly on the fifth start at 2.0 s; one more frame puts the count clear of
    // that boundary.
    engine.RunFrames(61); // starts of loops at 0, 0.5, 1.0, 1.5 and 2.0 s
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(loop.IsActive());
    loop.Kill();
    engine.RunFrames(30);
    EXPECT_EQ(calls, 5);
    EXPECT_FALSE(loop.IsActive());
}

// Runs two identical tweens and ends one with Kill and the other with Complete. OnKill fires once
// for either, while OnComplete fires only for the completed one.
TEST_F(TweenTest, KillStopsWhereItIsWhileCompleteJumpsToTheEnd)
{
    struct Probe {
        float value = 0;
        int completes = 0, kills = 0;
    };
    Probe killed, completed;
    // The callbacks hold a reference to the probe, so the probe has to outlive its tween; both
    // tweens are over before the probes go out of scope.
    auto make = [](Probe& p) {
        return Tween::Value(0.0f, 10.0f, 1.0f, [&p](float v) { p.value = v; })
            .SetEase(Ease::Linear)
            .OnComplete([&p] { ++p.completes; })
            .OnKill([&p] { ++p.kills; });
    };
    Tween a = make(killed), b = make(completed);
    engine.RunFrames(3);
    a.Kill();
    b.Complete();
    engine.RunFrames(40);
    // Three frames are 0.1 s of a 1 s run from 0 to 10, so the value stays at 1 through the 40
    // frames that follow.
    EXPECT_NEAR(killed.value, 1.0f, 1e-4f);
    EXPECT_EQ(killed.completes, 0);
    EXPECT_EQ(killed.kills, 1);
    EXPECT_EQ(completed.value, 10.0f);
    EXPECT_EQ(completed.completes, 1);
    EXPECT_EQ(completed.kills, 1);
    EXPECT_FALSE(a.IsActive());
    a.Kill(true); // a dead handle does nothing
    EXPECT_EQ(killed.completes, 0);
}

TEST_F(TweenTest, PausedTweensHoldAndRealTimeTweensPlayAtTimeScaleZero)
{
    float scaled = 0, real = 0, paused = 0;
    Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { scaled = v; });
    // SetUpdate(true) makes this tween follow unscaled time, so it finishes its 15 frames while
    // the time scale is zero.
    Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { real = v; }).SetUpdate(true);
    Tween pausable = Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { paused = v; }).SetEase(Ease::Linear);
    pausable.Pause();
    Time::SetTimeScale(0);
    engine.RunFrames(15);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(real, 1.0f);
    // Back to normal speed, so that the scaled tween moves and only Pause can be holding the third
    // one.
    Time::SetTimeScale(1);
    engine.RunFrames(3);
    EXPECT_GT(scaled, 0.0f);
    EXPECT_EQ(paused, 0.0f);
    pausable.Play();
    engine.RunFrames(3);
    // Three frames after Play are 0.1 s of 0.5 s, or 0.2. Had the three paused frames at normal
    // speed counted, it would be 0.4.
    EXPECT_NEAR(paused, 0.2f, 1e-4f);
}

// Covers three ways a tween depends on an object: directly through its transform, through a setter
// tied to it by SetTarget, and as an item inside a sequence.
TEST_F(TweenTest, DestroyingTheTargetKillsItsTweensWithoutCompleting)
{
    GameObject& g = Make();
    int completes = 0, kills = 0;
    Tween::Move(g.transform(), {5, 0, 0}, 1.0f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    // The setter captures the object; the tween must never call it once the object is gone.
    Transform* raw = &g.transform();
    // The lambdas hide the object from the manager; SetTarget is what ties the tween to it, so
    // that destroying the object ends the tween before raw is used again.
    Tween::To([raw] { return raw->localScale(); }, [raw](Vec3 s) { raw->SetLocalScale(s); }, Vec3{3, 3, 3}, 1.0f)
        .SetTarget(g);
    // Lasts 1.2 s, or 36 frames. The object dies at frame 5, before the 6-frame scale is done, and
    // the 40 frames after that are enough for the rest to run out.
    auto sequence = TweenSequence::Create().Append(Tween::Scale(g.transform(), 9.0f, 0.2f)).AppendInterval(1.0f);
    engine.RunFrames(5);
    EXPECT_TRUE(TweenManager::Current().IsTweening(g));
    g.Destroy();
    engine.RunFrames(40);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(sequence.IsActive()); // it played on, skipping the dead object, and finished
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 0u);
}

// The new tween is started from inside a completion callback, while the manager is updating, and
// must still play. It has no target, so Kill(g) leaves it alone.
TEST_F(TweenTest, KillByTargetAndCallbacksMayStartNewTweens)
{
    GameObject& g = Make();
    float chained = 0;
    Tween::Move(g.transform(), {1, 0, 0}, 0.1f).OnComplete([&] {
        Tween::Value(0.0f, 1.0f, 0.1f, [&](float v) { chained = v; });
    });
    Tween::Scale(g.transform(), 2.0f, 5.0f);
    engine.RunFrames(3);
    EXPECT_EQ(Tween::Kill(g), 1); // the move has finished; only the scale was left
    engine.RunFrames(3);
    EXPECT_EQ(chained, 1.0f);
    EXPECT_EQ(TweenManager::Current().ActiveCount(), 0u);
}

// Records the position after each of 30 steps, the full second of the shake. The engine is local
// and is gone on return, so the next call starts from nothing with equal settings.
std::vector<Vec3> ShakeRun()
{
    Engine engine(EngineSettings{kStep, 1, 30});
    engine.scenes().Register(1, "shake", [](Scene&) {});
    engine.scenes().LoadSceneImmediately(1);
    GameObject& g = engine.scenes().ActiveScene()->CreateGameObject("shaken");
    Tween::ShakePosition(g.transform(), 1.0f, {2, 0, 1});
    std::vector<Vec3> path;
    for (int i = 0; i < 30; ++i) {
        engine.Step();
        path.push_back(g.transform().localPosition());
    }
    return path;
}

// Uses no fixture, whose own engine would be alive during both runs. The paths are compared
// exactly, so the shake may depend on nothing that differs between runs.
TEST(TweenShake, StaysWithinItsStrengthAndRepeatsExactlyInEveryRun)
{
    // Also checks that a new engine starts with a fresh manager and no tweens of the last one.
    std::vector<Vec3> first = ShakeRun();
    std::vector<Vec3> second = ShakeRun();
    EXPECT_EQ(first, second);
    float largest = 0;
    for (Vec3 p : first) {
        EXPECT_LE(std::fabs(p.x), 2.0f + 1e-4f);
        // The strength on y is zero, so that axis must not move at all.
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_LE(std::fabs(p.z), 1.0f + 1e-4f);
        largest = std::max(largest, p.Magnitude());
    }
    // A shake that stood still would pass all the checks above; this one demands visible movement.
    EXPECT_GT(largest, 0.5f);
}

} // namespace
