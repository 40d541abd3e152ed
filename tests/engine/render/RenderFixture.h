/*
 * Gives render tests a world to fill and a picture to read: helpers place cameras and
 * flat-coloured boxes, a step of the engine renders them through the hooked-in system, and a
 * lookup finds the pixel where a world point landed. Without OpenGL both context and system stay
 * null, so a test either skips itself first or checks system before using it and counts with the
 * null renderer.
 */
#pragma once
// An engine in fixed-step mode with one scene and, when the machine has any OpenGL, an offscreen context
// of 160 x 120 with the GL renderer hooked in.

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine::test {

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 160, kHeight = 120;

    void SetUp() override
    {
        engine = std::make_unique<Engine>(EngineSettings{1.0 / 60.0});
        engine->scenes().Register(1, "render test", [](Scene&) {});
        engine->scenes().LoadSceneImmediately(1);
        scene = engine->scenes().ActiveScene();
        // Null when no context can be made; the system is then not created either, and that is no
        // failure of the test.
        context = GraphicsContext::CreateOffscreen(kWidth, kHeight);
        if (context)
            system = std::make_unique<RenderSystem>(*engine, context.get());
    }
    void TearDown() override
    {
        // The order matters: the system refers to both engine and context and so goes first, and
        // the scene's objects go with the engine while the context still exists.
        system.reset();
        engine.reset();
        context.reset();
    }
    /// Skips the calling test when there is no GL at all here.
    bool NeedGL() { return context != nullptr; }

    // Position and rotation are relative to the parent when there is one. The tag makes this the
    // camera that Camera::main() finds, and the blue clear colour is the background that tests
    // look for as (0, 0, 255).
    Camera& MakeCamera(Vec3 position, Quat rotation = Quat::Identity(), Transform* parent = nullptr)
    {
        GameObject& go = scene->CreateGameObject("Camera", parent);
        go.tag = "MainCamera";
        go.transform().SetLocalPosition(position);
        go.transform().SetLocalRotation(rotation);
        Camera& cam = go.AddComponent<Camera>();
        cam.clearColor = Color(0, 0, 1);
        return cam;
    }
    // Unlit, so the pixels have the material's plain colour whatever the light. Every call makes a
    // new material, so two boxes do not share one even when their colours are equal.
    MeshRenderer& MakeBox(Vec3 position, Color color, const char* mesh = "cube")
    {
        GameObject& go = scene->CreateGameObject("Box");
        go.transform().SetLocalPosition(position);
        auto mat = std::make_shared<Material>(color);
        mat->unlit = true;
        return go.AddComponent<MeshRenderer>(MeshLibrary::Get(mesh), mat);
    }
    void Frame() { engine->Step(); }
    GraphicsContext::Pixel PixelAtWorld(const Camera& cam, Vec3 world)
    {
        // The point has to lie in view. Screen position (80, 60), for example, is read at column
        // 80 and row 120 - 1 - 60 = 59.
        Vec3 s = cam.WorldToScreenPoint(world);
        // Screen y grows upward, image rows downward.
        return context->ReadPixel(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    }

    std::unique_ptr<Engine> engine;
    // Belongs to the engine's scene list and is not valid after TearDown.
    Scene* scene = nullptr;
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<RenderSystem> system;
};

// The skip returns from the function it stands in, so this must be written in the test body itself
// and before the first use of context or system; in a helper it would leave only the helper.
#define THRONG_NEED_GL()                                                                                               \
    if (!NeedGL())                                                                                                     \
    GTEST_SKIP() << "no OpenGL context can be created here (tried SDL offscreen and EGL surfaceless)"

} // namespace engine::test
