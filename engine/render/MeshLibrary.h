#pragma once
// Named meshes, generated in code the first time they are asked for and shared afterwards. The engine's own:
// "person" (baked "idle", "walk", "run"), "cube", "quad", "ground", "street", "water", "building", "tree",
// "arrow", "pickup", "disc", "particle"; the game registers its own (the crown, the katamari ball, ...).
// Sizes are in metres; objects stand on y = 0 and face +z. Main thread only.

#include <functional>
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
    /// Adds a named mesh made by factory on first use; a name already known keeps its first factory.
    static void Register(const std::string& name, std::function<std::shared_ptr<Mesh>()> factory);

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
std::shared_ptr<Mesh> Arrow();
std::shared_ptr<Mesh> Pickup();
std::shared_ptr<Mesh> Disc(int sides);
} // namespace meshgen

} // namespace engine
