#pragma once
// Scene 1: the home screen and the match. Builds the physics world, the camera rig, the sun, the canvases,
// the managers and the templates the spawner creates leaders, pedestrians and crowns from, and wires their
// references. The map itself is built by LevelMapsManager once the scene has started.

#include <string>

#include "game/config/SceneIndices.h"

namespace engine {
class Scene;
}

namespace game {

class FeatureProcesses;
class GameManager;

struct GameSceneOptions {
    /// No home prompt: the match starts as soon as the map is loaded (headless runs, the autopilot).
    bool headless = false;
    /// The player's leader steers itself (headless runs, ./play without a display).
    bool autopilot = false;
    /// With autopilot: steered as a first-time player would, from what the camera shows (balance runs).
    bool novicePilot = false;
    /// Scales the spawner's neutral counts, for stress runs.
    float populationScale = 1;
    /// A map name (or legacy id) that replaces the configured choice; empty keeps it.
    std::string mapOverride;
};

/// features: the process-lifetime parts of the features, kept by the game host; null builds them without.
void BuildGameScene(engine::Scene& scene, const GameSceneOptions& options = {},
                    const FeatureProcesses* features = nullptr);
/// Declares the match's chains in the order they run: how a match starts, how it ends, what happens when the
/// results show and how the result becomes progress. The builder calls it as soon as the match controller
/// exists; a feature built after it adds its steps next to these by name. Scenes assembled by hand call it
/// to start and end matches the way the game does.
void DeclareMatchChains(GameManager& match);
/// Registers the game scene with the running engine's scene manager; every load uses these options and hands
/// the features these process parts (which must outlive the registration).
void RegisterGameScene(const GameSceneOptions& options = {}, const FeatureProcesses* features = nullptr);

} // namespace game
