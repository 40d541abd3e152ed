/*
 * Keeps two tables keyed by name: factories that can make a mesh, and meshes already made. Get
 * looks in the second, and on a miss runs the factory and stores the result, so callers of one
 * name share one Mesh. Register touches only the factory table. The meshgen functions draw each
 * shape into a MeshBuilder and finish it under a name. People take a longer way: Person describes
 * the cycles, BakedPerson samples them frame by frame, and AddPerson appends the vertices of each
 * frame.
 */
#include "engine/render/MeshLibrary.h"

#include <cmath>
#include <functional>
#include <map>

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"

namespace engine {
namespace {

using Factory = std::function<std::shared_ptr<Mesh>()>;

// The table is a function-local static, built on the first call, so a Register made during static
// initialisation already finds it filled with the engine's own names.
std::map<std::string, Factory>& Factories()
{
    // "cube" and "particle" have the same shape but become two separate Mesh objects, as the cache
    // goes by name. The person's low-detail mesh is attached here, so a direct call of
    // meshgen::Person returns one without it.
    static std::map<std::string, Factory> factories = {
        {"person",
         [] {
             auto person = meshgen::Person(MeshLibrary::kPersonFramesPerCycle);
             person->lowDetail = meshgen::PersonLowDetail();
             return person;
         }},
        {"cube", [] { return meshgen::Cube(); }},
        {"particle", [] { return meshgen::Cube(); }},
        {"quad", [] { return meshgen::Quad("quad", Color::White()); }},
        {"ground", [] { return meshgen::Quad("ground", Color::FromBytes(120, 190, 96)); }},
        {"water", [] { return meshgen::Quad("water", Color::FromBytes(70, 160, 230)); }},
        {"street", [] { return meshgen::Street(); }},
        {"building", [] { return meshgen::Building(4); }},
        {"tree", [] { return meshgen::Tree(); }},
        {"arrow", [] { return meshgen::Arrow(); }},
        {"pickup", [] { return meshgen::Pickup(); }},
        {"disc", [] { return meshgen::Disc(8); }},
    };
    return factories;
}

std::map<std::string, std::shared_ptr<Mesh>>& Cache()
{
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    return cache;
}

} // namespace

// An unknown name is not cached: each request warns again, and a later Register under that name
// takes effect. The fallback cannot recurse further, because "cube" is in the table from the start
// and nothing removes entries.
std::shared_ptr<Mesh> MeshLibrary::Get(const std::string& name)
{
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    const auto& factories = Factories();
    auto f = factories.find(name);
    if (f == factories.end()) {
        Log::Warning("[MeshLibrary] no mesh named \"" + name + "\"; drawing a cube instead");
        return Get("cube");
    }
    // The result is stored as it comes, so a factory has to return a usable mesh the first time;
    // it is not asked again.
    auto mesh = f->second();
    cache[name] = mesh;
    return mesh;
}

// Tells whether a factory is known, built or not. Get still returns a mesh where this is false, so
// ask here to tell the fallback cube from a real entry.
bool MeshLibrary::Has(const std::string& name) { return Factories().count(name) != 0; }

// An empty function is ignored, since calling it in Get would throw. emplace leaves an existing
// entry alone, so a mesh already cached always matches its factory's name.
void MeshLibrary::Register(const std::string& name, std::function<std::shared_ptr<Mesh>()> factory)
{
    if (factory)
        Factories().emplace(name, std::move(factory));
}

// The names come out sorted, as the map is ordered, and no mesh is built by asking.
std::vector<std::string> MeshLibrary::Names()
{
    std::vector<std::string> names;
    for (const auto& [name, f] : Factories())
        names.push_back(name);
    return names;
}

namespace meshgen {

// Every branch depends on the outfit and none on the pose, so all frames of one outfit make the
// same builder calls in the same order. BakedPerson relies on this to share one index list; a part
// that appears only in some poses would break it.
void AddPerson(MeshBuilder& b, const PersonPose& pose, const PersonOutfit& outfit)
{
    constexpr float kHip = 0.8f, kShoulder = 1.38f;
    const Vec3 hip{0, kHip + pose.bob, 0};
    // Upper body leans forward about the hip.
    const Mat4 body = Mat4::TRS(hip, Quat::AngleAxis(pose.lean, Vec3::Right()), Vec3::One()) *
                      Mat4::TRS(-Vec3{0, kHip, 0}, Quat::Identity(), Vec3::One());

    // Legs: open four-sided tubes hanging from the hip; tops hide inside the torso, bottoms face the ground.
    b.color = outfit.legs;
    for (float side : {-1.0f, 1.0f}) {
        float angle = side < 0 ? pose.leftLeg : pose.rightLeg;
        // The tube is modelled from y = 0 to 0.82, turned 45 degrees about its own axis and
        // lowered by 0.8, which puts the hip at the pivot. The extra 0.02 reaches up into the
        // torso. The body matrix is left out, so the legs bob but do not lean.
        b.matrix =
            Mat4::TRS(Vec3{side * 0.12f, kHip + pose.bob, 0}, Quat::AngleAxis(angle, Vec3::Right()), Vec3::One()) *
            Mat4::TRS({0, -kHip, 0}, Quat::AngleAxis(45, Vec3::Up()), Vec3::One());
        b.Prism(0, 0, 0.12f, 0.0f, kHip + 0.02f, 4, false, false);
    }
    // Torso without its hidden bottom; a striped shirt is a row of bands whose inner sides are left out.
    b.matrix = body;
    constexpr float kHalfWidth = 0.25f;
    const uint32_t open = MeshBuilder::kAllFaces & ~MeshBuilder::kNegY;
    if (outfit.stripeCount <= 0) {
        b.color = outfit.shirt;
        b.Box({-kHalfWidth, kHip, -0.14f}, {kHalfWidth, 1.42f, 0.14f}, open);
    } else {
        // Stripes sit between shirt bands, so the count is odd and both outer bands have the
        // shirt's colour: 2 stripes give 5 bands of width 0.1, with stripes at i = 1 and 3.
        const int bands = 2 * outfit.stripeCount + 1;
        const float width = 2 * kHalfWidth / static_cast<float>(bands);
        for (int i = 0; i < bands; ++i) {
            uint32_t faces = MeshBuilder::kPosY | MeshBuilder::kPosZ | MeshBuilder::kNegZ;
            if (i == 0)
                faces |= MeshBuilder::kNegX;
            if (i == bands - 1)
                faces |= MeshBuilder::kPosX;
            b.color = i % 2 ? outfit.stripes : outfit.shirt;
            const float x0 = -kHalfWidth + width * static_cast<float>(i);
            b.Box({x0, kHip, -0.14f}, {x0 + width, 1.42f, 0.14f}, faces);
        }
    }
    // Head.
    b.color = outfit.skin;
    b.Box({-0.15f, 1.46f, -0.15f}, {0.15f, 1.76f, 0.15f}, open);
    if (outfit.hair) {
        b.color = outfit.hairColor;
        // The hair stands 0.01 outside the head on each side, so that the surfaces do not coincide
        // and flicker. The second box runs down the back of the head from the cap's lower edge,
        // where its top would be hidden.
        b.Box({-0.16f, 1.7f, -0.16f}, {0.16f, 1.8f, 0.16f}, open);
        b.Box({-0.16f, 1.56f, -0.16f}, {0.16f, 1.7f, -0.1f}, open & ~MeshBuilder::kPosY);
    }
    if (outfit.whistle) {
        b.color = Color(0.86f, 0.88f, 0.92f);
        // Starts on the front face of the head at z = 0.15 and sticks out 0.12.
        b.Box({-0.05f, 1.5f, 0.15f}, {0.05f, 1.56f, 0.27f});
    }
    // Arms: open three-sided prisms swinging from the shoulders.
    b.color = outfit.sleeves;
    for (float side : {-1.0f, 1.0f}) {
        const float swing = side < 0 ? pose.leftArm : pose.rightArm;
        const float raise = side < 0 ? pose.leftArmRaise : pose.rightArmRaise;
        // The raise is applied first, then the swing, then the lean of the body, so the arms
        // follow the torso. Multiplying by side mirrors the raise: one positive value serves both
        // arms.
        b.matrix = body *
                   Mat4::TRS(Vec3{side * 0.33f, kShoulder, 0}, Quat::AngleAxis(swing, Vec3::Right()), Vec3::One()) *
                   Mat4::TRS(Vec3::Zero(), Quat::AngleAxis(side * raise, Vec3::Forward()), Vec3::One());
        b.Prism(0, 0, 0.09f, -0.62f, 0.0f, 3, false, false);
    }
    // Later parts added to the same builder must not inherit the arm's transform. The colour is
    // left at the sleeves'.
    b.matrix = Mat4::Identity();
}

// Lays the vertices of all frames one after another but keeps only the first frame's indices;
// frameVertexCount is the step from one frame to the next. Cycles follow each other without gaps:
// three of 8 frames start at 0, 8 and 16, 24 in all. With no cycles the mesh stays empty.
std::shared_ptr<Mesh> BakedPerson(const std::string& name, const PersonOutfit& outfit,
                                  const std::vector<PersonCycle>& cycles)
{
    MeshBuilder b;
    int frame = 0;
    int perFrame = 0;
    std::vector<uint32_t> firstIndices;
    for (const PersonCycle& c : cycles) {
        MeshAnimation anim = c.animation;
        // A cycle with zero or negative frames still bakes one, which also keeps the division
        // below from dividing by zero.
        const int n = std::max(1, c.frames);
        anim.firstFrame = frame;
        anim.frameCount = n;
        for (int i = 0; i < n; ++i, ++frame) {
            // The phase stops short of 1, so a looping cycle does not show its first pose twice: 8
            // frames run from 0 to 0.875.
            const float phase = static_cast<float>(i) / static_cast<float>(n);
            const size_t indexStart = b.mesh().indices.size();
            AddPerson(b, c.poseAt ? c.poseAt(phase) : PersonPose{}, outfit);
            // A zero perFrame marks the first frame baked. Its indices must be copied here, before
            // the resize below cuts them off.
            if (perFrame == 0) {
                perFrame = b.vertexCount();
                firstIndices = b.mesh().indices;
            }
            b.mesh().indices.resize(indexStart); // frames share the first frame's indices
        }
        b.mesh().animations.push_back(anim);
    }
    b.mesh().indices = firstIndices;
    b.mesh().frameVertexCount = perFrame;
    return b.Finish(name);
}

std::shared_ptr<Mesh> Person(int framesPerCycle)
{
    struct Swing {
        const char* name;
        float length;
        float legSwing, armSwing, lean, bob;
    };
    // Idle breathes with the arms, walk and run swing legs and arms in opposition; run leans in.
    const Swing swings[] = {
        {"idle", 2.0f, 0, 4, 0, 0.01f}, {"walk", 1.0f, 30, 25, 3, 0.03f}, {"run", 0.6f, 50, 45, 12, 0.06f}};
    std::vector<PersonCycle> cycles;
    for (const Swing& c : swings) {
        PersonCycle cycle;
        cycle.animation.name = c.name;
        cycle.animation.length = c.length;
        cycle.frames = framesPerCycle;
        // c is captured by value, so the function does not depend on the local swings table. At
        // phase 0.25 of the walk the sine is 1: the legs are at 30 and -30 degrees, the arms at
        // -25 and 25, and the bob is 0. The body is highest at phases 0 and 0.5, when the limbs
        // pass each other, hence two bobs a cycle.
        cycle.poseAt = [c](float phase01) {
            const float phase = 2 * kPi * phase01;
            const float s = std::sin(phase);
            PersonPose p;
            p.leftLeg = c.legSwing * s;
            p.rightLeg = -c.legSwing * s;
            p.leftArm = -c.armSwing * s;
            p.rightArm = c.armSwing * s;
            if (c.legSwing == 0) { // idle: both arms sway together
                p.leftArm = p.rightArm = c.armSwing * s;
            }
            p.lean = c.lean;
            p.bob = c.bob * std::fabs(std::cos(phase));
            return p;
        };
        cycles.push_back(std::move(cycle));
    }
    return BakedPerson("person", PersonOutfit{}, cycles);
}

std::shared_ptr<Mesh> PersonLowDetail()
{
    // Body and head as two boxes, in the standing pose: what a person a dozen pixels tall shows. The bottoms
    // face the ground and are left out.
    MeshBuilder b;
    b.color = Color::White();
    // One box stands in for legs and torso together, from the ground up to the torso's height of
    // 1.42. The colours are those of the default outfit's shirt and skin.
    b.Box({-0.3f, 0, -0.14f}, {0.3f, 1.42f, 0.14f}, MeshBuilder::kAllFaces & ~MeshBuilder::kNegY);
    b.color = Color(1.0f, 0.93f, 0.85f);
    b.Box({-0.15f, 1.46f, -0.15f}, {0.15f, 1.76f, 0.15f}, MeshBuilder::kAllFaces & ~MeshBuilder::kNegY);
    return b.Finish("person (low detail)");
}

// Centred on the origin, so it reaches half a unit below its object's position.
std::shared_ptr<Mesh> Cube()
{
    MeshBuilder b;
    b.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    return b.Finish("cube");
}

std::shared_ptr<Mesh> Quad(const std::string& name, Color color)
{
    MeshBuilder b;
    b.color = color;
    b.QuadFacing({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
    return b.Finish(name);
}

std::shared_ptr<Mesh> Street()
{
    // A unit strip of asphalt along z with a dashed centre line, meant to be scaled along its length.
    MeshBuilder b;
    b.color = Color::FromBytes(90, 94, 104);
    b.QuadFacing({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
    b.color = Color::FromBytes(240, 236, 210);
    for (int i = 0; i < 4; ++i) {
        // The dashes start at -0.45, -0.2, 0.05 and 0.3 and are 0.13 long. The margin at both ends
        // keeps the pattern regular when strips are laid end to end. They lie 0.005 above the
        // asphalt so that the two surfaces do not flicker.
        float z0 = -0.5f + 0.25f * static_cast<float>(i) + 0.05f, z1 = z0 + 0.13f;
        b.QuadFacing({-0.03f, 0.005f, z0}, {0.03f, 0.005f, z0}, {0.03f, 0.005f, z1}, {-0.03f, 0.005f, z1}, {0, 1, 0});
    }
    return b.Finish("street");
}

std::shared_ptr<Mesh> Building(int windowBands)
{
    // A unit block (x, z in -0.5..0.5, y in 0..1) to scale per building; white walls take the material's
    // colour, window bands and roof stay darker shades of it.
    MeshBuilder b;
    b.Box({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, MeshBuilder::kAllFaces & ~(MeshBuilder::kNegY | MeshBuilder::kPosY));
    b.color = Color(0.72f, 0.72f, 0.76f);
    b.QuadFacing({-0.5f, 1, -0.5f}, {0.5f, 1, -0.5f}, {0.5f, 1, 0.5f}, {-0.5f, 1, 0.5f}, {0, 1, 0});
    b.color = Color(0.85f, 0.85f, 0.88f);
    b.Box({-0.2f, 1, -0.2f}, {0.2f, 1.06f, 0.2f}, MeshBuilder::kAllFaces & ~MeshBuilder::kNegY);
    b.color = Color(0.32f, 0.38f, 0.5f);
    // The windows stand 0.003 in front of the walls at 0.5, so they are not lost in the same
    // plane.
    const float out = 0.503f, w = 0.4f;
    for (int i = 0; i < windowBands; ++i) {
        // Bands share the height from 0.15 to 0.95. With 4 of them each has a slot of 0.2 and
        // fills 0.1125 of it, so the first spans 0.15 to 0.2625. Zero bands skip the loop and its
        // division.
        float y0 = 0.15f + 0.8f * static_cast<float>(i) / static_cast<float>(windowBands);
        float y1 = y0 + 0.45f / static_cast<float>(windowBands);
        b.QuadFacing({-w, y0, out}, {w, y0, out}, {w, y1, out}, {-w, y1, out}, {0, 0, 1});
        b.QuadFacing({-w, y0, -out}, {w, y0, -out}, {w, y1, -out}, {-w, y1, -out}, {0, 0, -1});
        b.QuadFacing({out, y0, -w}, {out, y0, w}, {out, y1, w}, {out, y1, -w}, {1, 0, 0});
        b.QuadFacing({-out, y0, -w}, {-out, y0, w}, {-out, y1, w}, {-out, y1, -w}, {-1, 0, 0});
    }
    return b.Finish("building");
}

std::shared_ptr<Mesh> Tree()
{
    MeshBuilder b;
    b.color = Color::FromBytes(130, 88, 58);
    // Each part overlaps the next by 0.2: the trunk ends at 0.9 inside a crown that begins at 0.7,
    // and the upper crown begins at 1.5 inside the lower one, which ends at 1.7. No gap or open
    // trunk end shows.
    b.Prism(0, 0, 0.12f, 0, 0.9f, 4, false, false);
    b.color = Color::FromBytes(76, 170, 84);
    b.Prism(0, 0, 0.75f, 0.7f, 1.7f, 6, true, false, 0.45f);
    b.color = Color::FromBytes(96, 190, 96);
    b.Prism(0, 0, 0.55f, 1.5f, 2.6f, 6, true, false, 0.0f);
    return b.Finish("tree");
}

std::shared_ptr<Mesh> Arrow()
{
    // A flat chevron on the ground pointing along +z, 1 m long.
    MeshBuilder b;
    const Vec3 up{0, 1, 0};
    const float y = 0.03f;
    // The two halves share the edge from the tip to the notch at z = -0.05, and the raised y keeps
    // them clear of a ground at 0.
    b.TriangleFacing({0, y, 0.5f}, {0.45f, y, -0.3f}, {0, y, -0.05f}, up);
    b.TriangleFacing({0, y, 0.5f}, {0, y, -0.05f}, {-0.45f, y, -0.3f}, up);
    return b.Finish("arrow");
}

std::shared_ptr<Mesh> Pickup()
{
    // An octahedral gem, 0.8 m tall, floating from 0.3 m to 1.1 m.
    MeshBuilder b;
    const Vec3 top{0, 1.1f, 0}, bottom{0, 0.3f, 0};
    const float r = 0.35f;
    for (int i = 0; i < 4; ++i) {
        // Each pass makes one quarter of the gem, an upper and a lower triangle on the ring at
        // 0.7, midway between the tips. The first runs from 0 to 90 degrees and faces out at 45,
        // tilted up or down to match its half.
        float a0 = kPi * 0.5f * static_cast<float>(i), a1 = kPi * 0.5f * static_cast<float>(i + 1);
        Vec3 p0{std::cos(a0) * r, 0.7f, std::sin(a0) * r}, p1{std::cos(a1) * r, 0.7f, std::sin(a1) * r};
        Vec3 out = Vec3{std::cos((a0 + a1) / 2), 0, std::sin((a0 + a1) / 2)};
        b.color = Color::White();
        b.TriangleFacing(p0, p1, top, out + Vec3{0, 0.5f, 0});
        b.color = Color(0.8f, 0.8f, 0.8f);
        b.TriangleFacing(p0, p1, bottom, out - Vec3{0, 0.5f, 0});
    }
    return b.Finish("pickup");
}

// Fewer than 3 sides enclose no area, so the count is raised to 3.
std::shared_ptr<Mesh> Disc(int sides)
{
    MeshBuilder b;
    b.Disc({0, 0, 0}, 1.0f, std::max(3, sides));
    return b.Finish("disc");
}

} // namespace meshgen
} // namespace engine
