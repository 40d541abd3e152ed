#include "game/features/katamari/KatamariFeature.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/features/katamari/KatamariBall.h"
#include "game/features/katamari/KatamariSolver.h"
#include "game/match/GameManager.h"

namespace game {
namespace {

class KatamariFeature final : public Feature {
public:
    std::string_view Name() const override { return "katamari"; }

    void Build(engine::Scene& scene, MatchContext& context) override
    {
        _ball = &KatamariBall::Create(scene, context.teams);
        engine::Transform* parent = context.managers ? &context.managers->transform() : nullptr;
        scene.CreateGameObject("KatamariSolver", parent).AddComponent<KatamariSolver>();
    }

    void Declare(MatchChains& chains, MatchContext& context) override
    {
        // At the real start the ball goes under the player's leader, ready to show.
        chains.start.AddBefore("pickups", "katamari ball", [ball = _ball] {
            if (KatamariBall* b = ball.Get())
                b->Init();
        });
        // The end of the match ends the mode at once, before the result becomes experience.
        chains.progress.AddAfter("sounds", "katamari", [match = context.match](bool) {
            if (GameManager* m = match.Get())
                m->CancelKatamari();
        });
    }

private:
    engine::Ref<KatamariBall> _ball; // made by Build, started by the start chain
};

} // namespace

std::unique_ptr<Feature> MakeKatamariFeature() { return std::make_unique<KatamariFeature>(); }

} // namespace game
