#pragma once
// A scene with a UI system for the UI tests, and helpers that build canvases and nodes in a few lines.

#include <memory>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UISystem.h"

namespace engine::test {

class UITestScene {
public:
    explicit UITestScene(Vec2 screen, std::unique_ptr<UIRenderer> renderer = nullptr)
        : engine(EngineSettings{1.0 / 60.0, 1, 60}), ui(std::move(renderer))
    {
        engine.scenes().Register(1, "ui", [](Scene&) {});
        engine.scenes().LoadSceneImmediately(1);
        ui.SetScreenSize(screen);
    }

    Scene& scene() { return *engine.scenes().ActiveScene(); }

    Canvas& MakeCanvas(int sortingOrder = 0)
    {
        GameObject& go = scene().CreateGameObject("canvas");
        Canvas& c = go.AddComponent<Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }

    /// A node with a RectTransform whose rect is x, y, w, h in screen pixels (y down) when its parent covers
    /// the whole screen of a canvas with scale factor 1.
    GameObject& MakeNode(Component& parent, Rect screenRect, const char* name = "node")
    {
        GameObject& go = scene().CreateGameObject(name, &parent.transform());
        RectTransform& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 1}; // top-left of the parent
        rt.pivot = {0, 1};
        rt.anchoredPosition = {screenRect.x, -screenRect.y};
        rt.sizeDelta = {screenRect.width, screenRect.height};
        return go;
    }

    Image& MakeImage(Component& parent, Rect screenRect, Color color = Color::White())
    {
        Image& img = MakeNode(parent, screenRect, "image").AddComponent<Image>();
        img.color = color;
        return img;
    }

    Engine engine;
    UISystem ui;
};

} // namespace engine::test
