/*
 * Build makes the controller first, as a child of the managers, then lays the classic screen and
 * two count-up panels, one without coins and one with, on the HUD's results layer. Each is stored
 * in the controller's references as soon as it is built, which is how the controller reaches them.
 */
#include "game/features/results/ResultsFeature.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/features/results/ResultsController.h"
#include "game/features/results/ResultsScreen.h"
#include "game/features/results/SkinUnlockPanel.h"
#include "game/ui/GameOverScreenController.h"

namespace game {
namespace {

class ResultsFeature final : public Feature {
public:
    std::string_view Name() const override { return "results"; }

    void Build(engine::Scene& scene, MatchContext& context) override
    {
        // Without the layer or the managers nothing is created at all, so there is never a
        // controller without its screens.
        engine::GameObject* layer = context.hud.results.Get();
        if (!layer || !context.managers)
            return;
        auto& results = scene.CreateGameObject("ResultsController", &context.managers->transform())
                            .AddComponent<ResultsController>();
        engine::Transform& canvas = layer->transform();
        GameOverScreenController& screen = ResultsScreen::Build(scene, canvas, "GameOver");
        results.references.GameOver = &screen;
        results.references.SkinUnlockPanelOld =
            &ResultsScreen::BuildCountUp(scene, canvas, "SkinUnlockPanelOld", false).gameObject();
        results.references.SkinUnlockPanelNew =
            &ResultsScreen::BuildCountUp(scene, canvas, "SkinUnlockPanelNew", true).gameObject();
    }
};

} // namespace

std::unique_ptr<Feature> MakeResultsFeature() { return std::make_unique<ResultsFeature>(); }

} // namespace game
