#pragma once
// The game's meshes, generated in code the first time they are asked for and shared afterwards.
// Names: "person" (baked "idle", "walk", "run"), "cube", "quad", "ground", "street", "water", "building",
// "tree", "crown", "arrow", "katamari", "coin", "key", "pickup", "disc", "particle".
// Sizes are in metres; objects stand on y = 0 and face +z. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

class MeshLibrary {
public:
    /// The named mesh; an unknown name logs a warning and returns the cube, so a typo shows instead of crashing.
    static std::shared_ptr<Mesh> Get(const std::string& name);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();

    /// Frames baked per cycle of the person's animations.
    static constexpr int kPersonFramesPerCycle = 8;
};

/// Builders behind the library, public so that tools and tests can make variants.
namespace meshgen {
std::shared_ptr<Mesh> Person(int framesPerCycle);
std::shared_ptr<Mesh> PersonLowDetail();
std::shared_ptr<Mesh> Cube();
std::shared_ptr<Mesh> Quad(const std::string& name, Color color);
std::shared_ptr<Mesh> Street();
std::shared_ptr<Mesh> Building(int windowBands);
std::shared_ptr<Mesh> Tree();
std::shared_ptr<Mesh> Crown();
std::shared_ptr<Mesh> Arrow();
std::shared_ptr<Mesh> Katamari();
std::shared_ptr<Mesh> Coin();
std::shared_ptr<Mesh> Key();
std::shared_ptr<Mesh> Pickup();
std::shared_ptr<Mesh> Disc(int sides);
} // namespace meshgen

} // namespace engine
