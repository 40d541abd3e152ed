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

class MeshBuilder;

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

/// A person's pose for one baked frame: angles in degrees, bob in metres. Legs and arms swing forward about
/// the hip and the shoulder (positive: the limb's end comes forward); an arm's raise lifts it sideways away from
/// the body (90: straight out, 180: straight up).
struct PersonPose {
    float leftLeg = 0, rightLeg = 0, leftArm = 0, rightArm = 0, lean = 0, bob = 0;
    float leftArmRaise = 0, rightArmRaise = 0;
};

/// What a person wears. White parts take the material's colour (a crowd body's team colour), so the crowd's
/// outfit is white and light greys; a shirt with stripes alternates its two colours in vertical bands.
struct PersonOutfit {
    Color legs{0.82f, 0.82f, 0.86f};
    Color shirt = Color::White();
    Color stripes = Color::White();
    int stripeCount = 0; // bands of `stripes` between bands of `shirt`; 0: a plain shirt
    Color sleeves{0.92f, 0.92f, 0.95f};
    Color skin{1.0f, 0.93f, 0.85f};
    bool hair = false; // a cap of hair over the head
    Color hairColor{0.16f, 0.11f, 0.08f};
    bool whistle = false; // a whistle between the lips
};

/// One baked cycle of a person: its frames are poseAt(phase) for phase = i / frames, i = 0 .. frames - 1.
struct PersonCycle {
    MeshAnimation animation; // name, length, playback speed and events; the frames are filled in
    int frames = 8;
    std::function<PersonPose(float phase)> poseAt;
};

/// Appends one frame of a person standing on y = 0 and facing +z.
void AddPerson(MeshBuilder& builder, const PersonPose& pose, const PersonOutfit& outfit);
/// A person baked through the given cycles, in that order.
std::shared_ptr<Mesh> BakedPerson(const std::string& name, const PersonOutfit& outfit,
                                  const std::vector<PersonCycle>& cycles);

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
