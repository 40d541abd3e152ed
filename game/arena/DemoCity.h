#pragma once
// A generated test city with a walking crowd and a camera looking down on it at an angle, for trying the
// renderer apart from the game's maps, and for the render benchmark.

namespace engine {
class Scene;
}

namespace game {

struct DemoCityOptions {
    int blocks = 8;        // city blocks per side
    float blockSize = 14;  // metres of buildings per block
    float streetWidth = 6; // metres between blocks
    unsigned seed = 7;     // layout and crowd; the city's own generator, not the gameplay stream
    bool blobShadows = true;
};

/// Fills scene with ground, streets, buildings, trees, a sun, a camera rig tagged "MainCamera" and people
/// animated pedestrians that walk, run or idle along the streets.
void BuildDemoCity(engine::Scene& scene, int people, const DemoCityOptions& options = {});

} // namespace game
