#pragma once
// The in-match HUD, built the way every screen of the game is built (copy this file for a new screen):
//   1. its art: SVG files and their manifest in assets/ui/<screen>/ (UIArt::Load("<screen>")),
//   2. its layout: one table of anchors, sizes and the safe margin at the top of HudScreen.cpp, in canvas
//      units of a 1080 x 1920 reference that the canvas scaler fits to any window, portrait or landscape,
//   3. its widgets: built with the helpers of UIBuild.h, each widget's root tagged ui::kWidgetTag so that the
//      layout checks (tests/game/hud) keep them inside the window and apart at every size,
//   4. its controller's references, wired here and nowhere else.
// Texts go through the localisation table (assets/localization).

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {

class UIManager;

struct HudCanvases {
    engine::GameObject* game = nullptr;      // the game canvas (its "Joystick" child is the game scene's)
    engine::GameObject* offscreen = nullptr; // the leaders' edge pointers
    engine::GameObject* onscreen = nullptr;  // the leaders' markers
};

class HudScreen {
public:
    /// Builds the HUD's widgets on the canvases, the feedback canvas and pool, and wires them into manager.
    /// Returns the layer of the game canvas over the HUD where the end-of-match screens go (null without a
    /// game canvas).
    static engine::GameObject* Build(engine::Scene& scene, UIManager& manager, const HudCanvases& canvases);
};

} // namespace game
