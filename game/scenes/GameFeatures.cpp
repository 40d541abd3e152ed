#include "game/scenes/GameFeatures.h"

#include "game/features/home_offers/HomeOffersFeature.h"
#include "game/features/katamari/KatamariFeature.h"
#include "game/features/results/ResultsFeature.h"
#include "game/features/see_through/SeeThroughFeature.h"
#include "game/features/skins/SkinsFeature.h"
#include "game/features/start_magnet/StartMagnetFeature.h"
#include "game/match/GameManager.h"

namespace game {

std::vector<std::unique_ptr<Feature>> MakeGameFeatures()
{
    // One line per feature. A feature's steps find their place by name, so the order here only decides which
    // of two steps anchored on the same name comes first.
    std::vector<std::unique_ptr<Feature>> features;
    features.push_back(MakeStartMagnetFeature());
    features.push_back(MakeKatamariFeature());
    features.push_back(MakeSeeThroughFeature());
    features.push_back(MakeHomeOffersFeature());
    features.push_back(MakeResultsFeature());
    features.push_back(MakeSkinsFeature());
    return features;
}

void FeatureProcesses::Start()
{
    _parts.clear();
    for (const std::unique_ptr<Feature>& feature : MakeGameFeatures())
        if (std::unique_ptr<ProcessFeature> part = feature->Persistent())
            _parts.push_back({std::string(feature->Name()), std::move(part)});
}

ProcessFeature* FeatureProcesses::Find(std::string_view feature) const
{
    for (const Entry& entry : _parts)
        if (entry.feature == feature)
            return entry.part.get();
    return nullptr;
}

void BuildFeatures(engine::Scene& scene, MatchContext& context, const FeatureProcesses* processes)
{
    // The features themselves are only descriptions: what they make lives in the scene, what their steps need
    // is captured by the steps.
    const std::vector<std::unique_ptr<Feature>> features = MakeGameFeatures();
    auto handTo = [&](const Feature& feature) {
        context.process = processes ? processes->Find(feature.Name()) : nullptr;
    };
    for (const std::unique_ptr<Feature>& feature : features) {
        handTo(*feature);
        if (context.process)
            context.process->SceneLoading(context);
        feature->Build(scene, context);
    }
    GameManager* match = context.match.Get();
    if (!match)
        return;
    MatchChains chains{match->StartChain(), match->HomeChain(), match->EndChain(), match->ResultsChain(),
                       match->ProgressChain()};
    for (const std::unique_ptr<Feature>& feature : features) {
        handTo(*feature);
        feature->Declare(chains, context);
    }
    context.process = nullptr;
}

} // namespace game
