#pragma once
// The game's features (game/match/Feature.h) and what runs them: each load of the game scene builds them and
// declares their steps; the game host keeps their process-lifetime parts. The list itself is GameFeatures.cpp,
// one line per feature. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/match/Feature.h"

namespace engine {
class Scene;
}

namespace game {

/// A fresh copy of every feature, in the order they build and declare.
std::vector<std::unique_ptr<Feature>> MakeGameFeatures();

/// The process-lifetime parts of the features, by feature: made once by the game host.
class FeatureProcesses {
public:
    /// Asks every feature of the list for its process part.
    void Start();
    /// The part of the feature of that name; null when it has none or Start has not run.
    ProcessFeature* Find(std::string_view feature) const;

private:
    struct Entry {
        std::string feature;
        std::unique_ptr<ProcessFeature> part;
    };
    std::vector<Entry> _parts;
};

/// One load's run of the features: every Build, then every Declare into the chains of context.match, each
/// handed the context with its own process part (none when processes is null: scenes built without a host).
void BuildFeatures(engine::Scene& scene, MatchContext& context, const FeatureProcesses* processes);

} // namespace game
