#pragma once
// The real game scene with the HUD, seeded and fixed-step. With a size, an offscreen GL context of that size
// draws the 3D scene and the UI once Draw() is called, so that a screenshot shows what a player sees; until
// then frames run without drawing (the art is loaded and laid out all the same). Widgets() lists what the
// layout checks look at: every visible widget root and the visible edge pointers, in screen pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GLUIRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/match/SpawnManager.h"
#include "game/ui/HudPanel.h"
#include "game/ui/UIArrowhead.h"
#include "game/ui/UIBuild.h"
#include "game/ui/UIManager.h"
#include "tests/game/match/MatchFixture.h"

/// The window sizes every screen is drawn at: a phone's, a large phone's and a desktop's.
struct WindowSize {
    int width, height;
    const char* name;
};

inline auto ScreenshotSizes()
{
    return ::testing::Values(WindowSize{540, 960, "540x960"}, WindowSize{1080, 1920, "1080x1920"},
                             WindowSize{1920, 1080, "1920x1080"});
}

/// Where screenshot tests write: $THRONG_HUD_SHOTS, or hud_shots/ in the working folder.
inline std::filesystem::path ShotsDir()
{
    const char* dir = std::getenv("THRONG_HUD_SHOTS");
    std::filesystem::path path = dir && *dir ? dir : "hud_shots";
    std::filesystem::create_directories(path);
    return path;
}

class HudFixture : public MatchFixture {
protected:
    struct Box {
        std::string name;
        engine::Rect rect; // screen pixels, y down
    };

    /// Makes the offscreen window; false (with a skip) when this machine has no GL.
    bool OpenWindow(int width, int height)
    {
        // Crowds worth ranking: more pedestrians than the match tests use (this runs after their setting).
        engine_->scenes().sceneLoaded.Add([](engine::Scene&) {
            if (game::SpawnManager* spawner = game::SpawnManager::Instance())
                spawner->SetPopulationScale(0.5f);
        });
        context_ = engine::GraphicsContext::CreateOffscreen(width, height);
        if (!context_)
            return false;
        auto renderer = std::make_unique<engine::GLUIRenderer>();
        if (!renderer->Ok())
            return false;
        ui_ = std::make_unique<engine::UISystem>(std::move(renderer));
        ui_->SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
        engine::Camera::SetScreenSize(width, height);
        return true;
    }

    /// Starts drawing every frame from now on.
    void Draw()
    {
        if (!render_ && context_) {
            render_ = std::make_unique<engine::RenderSystem>(*engine_, context_.get());
            ui_->Install(*engine_);
        }
    }

    void TearDown() override
    {
        // The scene goes before the UI system and the context its GL objects live in.
        engine_->scenes().UnloadAll();
        render_.reset();
        ui_.reset();
        context_.reset();
        MatchFixture::TearDown();
    }

    static game::UIManager& Hud() { return *game::UIManager::Instance(); }
    static game::HudPanel& Panel() { return *Hud().references.Hud; }

    static bool Visible(const engine::GameObject& object)
    {
        if (!object.activeInHierarchy())
            return false;
        for (const engine::Transform* t = &object.transform(); t; t = t->parent())
            if (const auto* canvas = t->gameObject().GetComponent<engine::Canvas>(); canvas && !canvas->enabled())
                return false;
        return true;
    }

    static engine::Rect ScreenBox(const engine::RectTransform& rect)
    {
        engine::Vec2 c[4];
        rect.GetScreenCorners(c);
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const engine::Vec2& p : c) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    void CollectWidgets(const engine::GameObject& object, std::vector<Box>& out) const
    {
        if (!Visible(object))
            return;
        if (object.tag == game::ui::kWidgetTag)
            if (const auto* rect = object.GetComponent<engine::RectTransform>())
                out.push_back({object.name, ScreenBox(*rect)});
        for (const engine::Transform* child : object.transform().children())
            CollectWidgets(child->gameObject(), out);
    }

    /// Visible widget roots and edge pointers (each pointer's arrow and its count badge).
    std::vector<Box> Widgets() const
    {
        std::vector<Box> out;
        for (engine::GameObject* root : engine_->scenes().ActiveScene()->RootObjects())
            CollectWidgets(*root, out);
        return out;
    }

    std::vector<Box> Pointers() const
    {
        std::vector<Box> out;
        const game::MinionManager* registry = game::MinionManager::Instance();
        for (int team = 1; registry && team <= registry->GetNbTeam(); ++team) {
            const game::MinionLeader* leader = registry->GetLeader(team);
            const engine::GameObject* arrow = leader ? leader->Arrowhead.Get() : nullptr;
            const auto* head = arrow ? arrow->GetComponent<game::UIArrowhead>() : nullptr;
            if (!head || !Visible(*arrow) || !head->references.OutsideScreenObject ||
                !Visible(head->references.OutsideScreenObject->gameObject()))
                continue;
            for (const engine::Component* part :
                 {static_cast<const engine::Component*>(head->references.OutsideArrowImage.Get()),
                  static_cast<const engine::Component*>(head->references.OutsideCountBackground.Get())})
                if (part)
                    if (const auto* rect = part->gameObject().GetComponent<engine::RectTransform>())
                        out.push_back({"pointer of team " + std::to_string(team), ScreenBox(*rect)});
        }
        return out;
    }

    static bool Overlap(const engine::Rect& a, const engine::Rect& b)
    {
        // Touching edges is not overlapping; a pixel of rounding either way is not a fault.
        constexpr float kSlack = 1;
        return a.xMin() + kSlack < b.xMax() && b.xMin() + kSlack < a.xMax() && a.yMin() + kSlack < b.yMax() &&
               b.yMin() + kSlack < a.yMax();
    }

    /// Pixels in box (screen pixels, y down) within tolerance of colour, in what the window shows now.
    int CountColour(const engine::Rect& box, engine::Color colour, int tolerance, int width) const
    {
        const std::vector<uint8_t> px = context_->ReadPixels();
        const int target[3] = {static_cast<int>(colour.r * 255), static_cast<int>(colour.g * 255),
                               static_cast<int>(colour.b * 255)};
        int n = 0;
        for (int y = std::max(0, static_cast<int>(box.yMin())); y < static_cast<int>(box.yMax()); ++y)
            for (int x = std::max(0, static_cast<int>(box.xMin())); x < std::min(width, static_cast<int>(box.xMax()));
                 ++x) {
                const uint8_t* p =
                    &px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
                n += std::abs(p[0] - target[0]) <= tolerance && std::abs(p[1] - target[1]) <= tolerance &&
                     std::abs(p[2] - target[2]) <= tolerance;
            }
        return n;
    }

    static engine::Rect BoxOf(const engine::Component& c)
    {
        return ScreenBox(*c.gameObject().GetComponent<engine::RectTransform>());
    }

    /// Every widget inside a width x height window and none over another.
    static void ExpectInsideAndApart(const std::vector<Box>& widgets, int width, int height)
    {
        for (const Box& b : widgets)
            EXPECT_TRUE(b.rect.xMin() >= -1 && b.rect.yMin() >= -1 && b.rect.xMax() <= static_cast<float>(width) + 1 &&
                        b.rect.yMax() <= static_cast<float>(height) + 1)
                << b.name << " leaves the window: " << b.rect.x << ", " << b.rect.y << ", " << b.rect.width << " x "
                << b.rect.height;
        for (size_t i = 0; i < widgets.size(); ++i)
            for (size_t j = i + 1; j < widgets.size(); ++j)
                EXPECT_FALSE(Overlap(widgets[i].rect, widgets[j].rect))
                    << widgets[i].name << " covers " << widgets[j].name;
    }

    std::unique_ptr<engine::GraphicsContext> context_;
    std::unique_ptr<engine::UISystem> ui_;
    std::unique_ptr<engine::RenderSystem> render_;
};

#define THRONG_NEED_WINDOW(w, h)                                                                                       \
    if (!OpenWindow(w, h))                                                                                             \
    GTEST_SKIP() << "no OpenGL 3.3 context can be created here (tried SDL offscreen and EGL surfaceless)"
