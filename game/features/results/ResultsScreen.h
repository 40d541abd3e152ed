#pragma once
// The results screens and the count-up panels, built the way HudScreen builds the HUD (art from
// assets/ui/results/ and the HUD's): the banner, the ranking rows of every team, the death card with the
// killer's name, the stars earned, the double-reward button and the continue hint. Laid out in the middle
// 1000 x 1080 canvas units so that a landscape window holds it as well as a portrait one.

namespace engine {
class Scene;
class Transform;
} // namespace engine

namespace game {

class GameOverScreenController;
class SkinUnlockPanel;

class ResultsScreen {
public:
    static GameOverScreenController& Build(engine::Scene& scene, engine::Transform& canvas, const char* name);
    static SkinUnlockPanel& BuildCountUp(engine::Scene& scene, engine::Transform& canvas, const char* name, bool coins);
};

} // namespace game
