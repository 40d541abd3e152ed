/*
 * Covers what moves in the picture: the baked person's frames, the clocks and players that choose
 * among them, particle bursts and camera shake, and also the mesh library and rendering without a
 * context. A clock turns time into a frame number, and a player hands that number to the mesh
 * renderer beside it, so bodies sharing a clock stay in step. Tests that need no picture count
 * with the null renderer and run on machines without OpenGL; the one that compares pixels is
 * skipped there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/AnimationClock.h"
#include "engine/render/CameraShake.h"
#include "engine/render/MeshAnimationPlayer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleBurst.h"

namespace engine::test {
namespace {

TEST(BakedPerson, IsLowPolyWithIdleWalkAndRunFramesInOneBuffer)
{
    auto person = MeshLibrary::Get("person");
    EXPECT_GE(person->triangleCount(), 12);
    EXPECT_LE(person->triangleCount(), 50); // software GL slows sharply past this per body
    ASSERT_EQ(person->animations.size(), 3u);
    EXPECT_EQ(person->frameCount(), 3 * MeshLibrary::kPersonFramesPerCycle);
    // The frames lie one after another in the same buffer, each with the same number of vertices.
    EXPECT_EQ(person->vertices.size(), static_cast<size_t>(person->frameCount() * person->frameVertexCount));
    // Indices count within a single frame, so one index list serves them all and the frame is
    // chosen by an offset of frame number times frameVertexCount.
    for (uint32_t i : person->indices)
        EXPECT_LT(i, static_cast<uint32_t>(person->frameVertexCount));
    // Walking frames differ from each other: the legs really move.
    const MeshAnimation* walk = person->FindAnimation("walk");
    ASSERT_NE(walk, nullptr);
    // The first vertex of a frame, taken from two frames four apart in the walk, so the distance
    // between them is how far that one vertex moved.
    const Vertex& a = person->vertices[static_cast<size_t>((walk->firstFrame + 2) * person->frameVertexCount)];
    const Vertex& b = person->vertices[static_cast<size_t>((walk->firstFrame + 6) * person->frameVertexCount)];
    EXPECT_GT(Vec3::Distance(a.position, b.position), 0.05f);
}

TEST(AnimationClock, WrapsOncePerCycleAndReportsTheWrapFrame)
{
    // Eight frames starting at frame 8 of the buffer, one second long.
    MeshAnimation anim{"walk", 8, 8, 1.0f, 1.0f, {}};
    AnimationClock clock(anim, 1.0f);
    int wraps = 0;
    for (int i = 0; i < 150; ++i) { // two and a half seconds at 60 fps
        clock.Tick(1.0f / 60.0f);
        wraps += clock.finishedLastFrame ? 1 : 0;
        EXPECT_GE(clock.time, 0);
        EXPECT_LE(clock.time, anim.length);
    }
    // 150 ticks of 1/60 s make 2.5 s, which passes the end of a one-second cycle at 1 s and at 2
    // s.
    EXPECT_EQ(wraps, 2);
    clock.time = 0.5f;
    // Half of the cycle is half of its eight frames, so 4 past the first frame, which is 8.
    EXPECT_EQ(clock.Frame(), 8 + 4);
    // From 0.5 s this reaches 11 s, many cycles on; taking off a single length would leave the
    // time far outside the cycle.
    clock.Tick(10.5f); // a long stall stays inside the cycle
    EXPECT_TRUE(clock.finishedLastFrame);
    EXPECT_LE(clock.time, anim.length);
}

using Effects = RenderFixture;

TEST_F(Effects, PlayersShowTheFrameOfTheirSharedClock)
{
    auto person = MeshLibrary::Get("person");
    auto clock = std::make_shared<AnimationClock>(*person->FindAnimation("run"), 1.0f, 0.3f);
    auto idle = std::make_shared<AnimationClock>(*person->FindAnimation("idle"));
    auto mat = std::make_shared<Material>();
    std::vector<MeshRenderer*> bodies;
    for (int i = 0; i < 2; ++i) {
        GameObject& go = scene->CreateGameObject("Body");
        bodies.push_back(&go.AddComponent<MeshRenderer>(person, mat));
        auto& player = go.AddComponent<MeshAnimationPlayer>();
        // The order of the clocks gives their numbers: 0 is idle and 1 is run. Playing by name
        // finds the clock whose animation has that name.
        player.SetClocks({idle, clock});
        player.Play("run");
    }
    // No frame has been run yet: Play itself puts the clock's current frame on the renderer.
    EXPECT_EQ(bodies[0]->CurrentFrame(), clock->Frame());
    EXPECT_EQ(bodies[1]->CurrentFrame(), clock->Frame());
    EXPECT_GE(clock->Frame(), person->FindAnimation("run")->firstFrame);
    bodies[1]->gameObject().GetComponent<MeshAnimationPlayer>()->Play(0);
    EXPECT_EQ(bodies[1]->CurrentFrame(), idle->Frame());
    bodies[1]->gameObject().GetComponent<MeshAnimationPlayer>()->Play(7); // out of range: keeps playing idle
    EXPECT_EQ(bodies[1]->CurrentFrame(), idle->Frame());
}

TEST_F(Effects, AnimatedCrowdDrawsInOneBatchAndItsFramesChangeThePicture)
{
    THRONG_NEED_GL();
    auto person = MeshLibrary::Get("person");
    auto clock = std::make_shared<AnimationClock>(*person->FindAnimation("walk"));
    Camera& cam = MakeCamera({0, 1, -3});
    cam.clearColor = Color(0, 0, 0);
    auto mat = std::make_shared<Material>(Color(1, 1, 1));
    mat->unlit = true;
    GameObject& go = scene->CreateGameObject("Body");
    go.transform().SetLocalRotation(Quat::AngleAxis(90, Vec3::Up())); // side on: legs swing across the view
    go.AddComponent<MeshRenderer>(person, mat);
    go.AddComponent<MeshAnimationPlayer>().SetClocks({clock});

    // A set drops equal pictures, so a size of 3 proves that every two of them differ.
    std::set<std::vector<uint8_t>> pictures;
    for (float t : {0.0625f, 0.3125f, 0.8125f}) { // legs together, left forward, right forward
        clock->time = t;
        Frame();
        pictures.insert(context->ReadPixels());
    }
    EXPECT_EQ(pictures.size(), 3u);
    // The counts are those of the last frame, not a sum over the three drawn here.
    EXPECT_EQ(system->stats().batches, 1);
    EXPECT_EQ(system->stats().triangles, person->triangleCount());
}

TEST_F(Effects, ParticleBurstReusesIdleEmittersAndParticlesFall)
{
    GameObject& go = scene->CreateGameObject("Puffs");
    auto& burst = go.AddComponent<ParticleBurst>();
    burst.settings.count = 10;
    burst.settings.lifetime = 0.5f;
    burst.Play({0, 1, 0}, Color(1, 0, 0));
    burst.Play({5, 1, 0}, Color(0, 1, 0)); // the first is still playing
    EXPECT_EQ(burst.emitterCount(), 2);
    NullRenderer null;
    MakeCamera({0, 1, -10});
    null.RenderFrame();
    // Two bursts of 10 particles, both still alive.
    EXPECT_EQ(null.stats().particles, 20);

    // Twice the lifetime of 0.5 s.
    engine->RunFrames(60); // one second: every particle has died
    null.RenderFrame();
    EXPECT_EQ(null.stats().particles, 0);
    burst.Play({0, 1, 0}, Color(0, 0, 1));
    // Both emitters had gone idle, so the third burst takes one of them instead of adding another.
    EXPECT_EQ(burst.emitterCount(), 2);

    auto* emitter = ParticleEmitter::All().front();
    // The sum of the upward speeds falls as gravity pulls. The strict comparison also needs live
    // particles: with none, both sums would be 0 and the test would fail.
    float startY = 0;
    for (const Particle& p : emitter->particles())
        startY += p.velocity.y;
    emitter->Simulate(0.1f);
    float laterY = 0;
    for (const Particle& p : emitter->particles())
        laterY += p.velocity.y;
    EXPECT_LT(laterY, startY);
}

TEST_F(Effects, CameraShakeDecaysAndGivesBackThePosition)
{
    GameObject& go = scene->CreateGameObject("Cam");
    go.transform().SetLocalPosition({1, 2, 3});
    auto& shake = go.AddComponent<CameraShake>();
    shake.Shake(0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(shake.shaking());
    EXPECT_GT(Vec3::Distance(go.transform().localPosition(), {1, 2, 3}), 0.0f);
    // The bound comes to 0.9 units away from the resting place.
    EXPECT_LE(Vec3::Distance(go.transform().localPosition(), {1, 2, 3}), 0.5f * 1.8f);
    // A rig moving the camera meanwhile: the shake rides on the new place.
    go.transform().SetLocalPosition({4, 2, 3});
    // 40 frames are about 0.67 s, longer than the 0.5 s shake. What remains must be the rig's x of
    // 4, neither the old 1 nor a leftover offset.
    engine->RunFrames(40);
    EXPECT_FALSE(shake.shaking());
    EXPECT_EQ(go.transform().localPosition(), Vec3(4, 2, 3));
}

} // namespace
} // namespace engine::test

namespace engine::test {
namespace {

TEST(MeshLibrary, EveryNamedMeshIsGeneratedWithTrianglesAndBounds)
{
    for (const std::string& name : MeshLibrary::Names()) {
        SCOPED_TRACE(name);
        auto mesh = MeshLibrary::Get(name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_GT(mesh->triangleCount(), 0);
        EXPECT_EQ(mesh->indices.size() % 3, 0u);
        EXPECT_GT(mesh->bounds().size().SqrMagnitude(), 0);
        // Shared pointers compare by address, so this asks for the very same mesh and not just an
        // equal one.
        EXPECT_EQ(MeshLibrary::Get(name), mesh); // generated once, then shared
    }
    LogCapture log;
    // An unknown name gives the cube instead of null, and the log tells which name was asked for.
    EXPECT_EQ(MeshLibrary::Get("no such mesh"), MeshLibrary::Get("cube"));
    EXPECT_TRUE(log.Contains("no such mesh"));
}

TEST(RenderSystem, WithoutAContextTheNullRendererRunsFromTheRenderHook)
{
    Engine eng(EngineSettings{1.0 / 60.0});
    // The scene is filled when it is loaded. The camera stands at the origin looking along +z, so
    // the box at z = 5 is in view.
    eng.scenes().Register(1, "null", [](Scene& s) {
        s.CreateGameObject("Cam").AddComponent<Camera>();
        GameObject& box = s.CreateGameObject("Box");
        box.transform().SetLocalPosition({0, 0, 5});
        box.AddComponent<MeshRenderer>(MeshLibrary::Get("cube"), std::make_shared<Material>());
    });
    eng.scenes().LoadSceneImmediately(1);
    // With a null context the system picks the null renderer and hooks itself into the engine, so
    // the step below fills the counts without any direct call to render.
    RenderSystem render(eng, nullptr);
    EXPECT_TRUE(render.renderer().IsNull());
    eng.Step();
    EXPECT_EQ(render.stats().cameras, 1);
    EXPECT_EQ(render.stats().visible, 1);
    LogCapture log;
    // No picture can be written without a context; the request is answered with a log line naming
    // the file.
    render.RequestScreenshot("/tmp/never.png");
    EXPECT_TRUE(log.Contains("never.png"));
}

} // namespace
} // namespace engine::test
