#pragma once
// The two overlays that stand over a paused match, built the way HudScreen builds the HUD: the half-time card
// with its continue and boost buttons, and the extra-time offer with the referee counting down over the take
// button. Each gets a canvas of its own above the game canvas (scaled like it), art from assets/ui/breaks/.

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {

class ExtraTimeUIManager;
class HalfTimeUIManager;

class BreakScreens {
public:
    static constexpr int kSortingOrder = 20; // above the game canvas and the home screen

    static HalfTimeUIManager& BuildHalfTime(engine::Scene& scene);
    static ExtraTimeUIManager& BuildExtraTime(engine::Scene& scene);
};

} // namespace game
