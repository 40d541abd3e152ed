#include "game/features/start_magnet/StartMagnetFeature.h"

#include "engine/scene/Scene.h"
#include "game/features/start_magnet/StartMagnet.h"
#include "game/match/IncrementalManager.h"

namespace game {
namespace {

class StartMagnetFeature final : public Feature {
public:
    std::string_view Name() const override { return "start magnet"; }

    void Build(engine::Scene&, MatchContext& context) override
    {
        // The upgrade economy decides whether a match has a magnet and for how long (Spawnmagnet); the
        // template makes it.
        IncrementalManager* upgrades = context.upgrades.Get();
        if (!upgrades)
            return;
        IncrementalManager::EditorReferences references;
        references.StartMagnet = [teams = context.teams, events = context.events](engine::Scene& scene, float seconds,
                                                                                  engine::Transform* target) {
            StartMagnet& magnet = StartMagnet::Create(scene, teams);
            magnet.SetLifetime(seconds);
            if (target)
                magnet.SetTargetTransform(target);
            events->startMagnetStarted.Invoke(seconds);
        };
        upgrades->Wire(references);
    }

    void Declare(MatchChains& chains, MatchContext& context) override
    {
        // After the bounty is set and before the pickups start: the magnet pulls from the first frame of play.
        chains.start.AddAfter("bounty", "start magnet", [upgrades = context.upgrades] {
            if (IncrementalManager* economy = upgrades.Get())
                economy->Spawnmagnet();
        });
    }
};

} // namespace

std::unique_ptr<Feature> MakeStartMagnetFeature() { return std::make_unique<StartMagnetFeature>(); }

} // namespace game
