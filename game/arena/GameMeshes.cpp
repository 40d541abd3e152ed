#include "game/arena/GameMeshes.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Paths.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshLibrary.h"

namespace game {
namespace {

std::shared_ptr<engine::Mesh> Crown()
{
    // A gold band with six points, 0.6 m across, its base at y = 0 (placed above a leader's head).
    engine::MeshBuilder b;
    b.color = engine::Color::FromBytes(255, 206, 40);
    const int sides = 6;
    const float r = 0.3f;
    b.Prism(0, 0, r, 0, 0.14f, sides, false, false);
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * engine::kPi * static_cast<float>(i) / sides,
              a1 = 2 * engine::kPi * static_cast<float>(i + 1) / sides;
        float am = (a0 + a1) * 0.5f;
        engine::Vec3 p0{std::cos(a0) * r, 0.14f, std::sin(a0) * r}, p1{std::cos(a1) * r, 0.14f, std::sin(a1) * r};
        engine::Vec3 tip{std::cos(am) * r * 0.95f, 0.34f, std::sin(am) * r * 0.95f};
        engine::Vec3 out{std::cos(am), 0, std::sin(am)};
        b.TriangleFacing(p0, p1, tip, out);
        b.TriangleFacing(p0, p1, tip, -out);
    }
    return b.Finish("crown");
}

// A flat white band lying just above the ground, 1 m across outside, tinted by its material. Raised 4 cm so
// it never fights the street for depth.
std::shared_ptr<engine::Mesh> FlatRing(const char* name, float inner, int sides)
{
    engine::MeshBuilder b;
    b.color = engine::Color::White();
    const float outer = 0.5f, y = 0.04f;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * engine::kPi * static_cast<float>(i) / sides;
        const float a1 = 2 * engine::kPi * static_cast<float>(i + 1) / sides;
        const engine::Vec3 o0{std::cos(a0) * outer, y, std::sin(a0) * outer},
            o1{std::cos(a1) * outer, y, std::sin(a1) * outer};
        const engine::Vec3 i0{std::cos(a0) * inner, y, std::sin(a0) * inner},
            i1{std::cos(a1) * inner, y, std::sin(a1) * inner};
        b.QuadFacing(i0, o0, o1, i1, engine::Vec3::Up());
    }
    return b.Finish(name);
}

// The ring under the player's leader, in the team's colour.
std::shared_ptr<engine::Mesh> LeaderRing() { return FlatRing("leader_ring", 0.38f, 32); }

// The start magnet's reach: drawn some twenty metres across, so a thin band and more sides.
std::shared_ptr<engine::Mesh> MagnetRing() { return FlatRing("magnet_ring", 0.48f, 64); }

std::shared_ptr<engine::Mesh> Katamari()
{
    // An icosahedron subdivided once: 80 faces, 1 m across, centred on the origin.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<engine::Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                   {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    const int faces[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    engine::MeshBuilder b;
    auto onSphere = [](engine::Vec3 p) { return p.Normalized() * 0.5f; };
    int k = 0;
    for (const auto& f : faces) {
        engine::Vec3 a = onSphere(v[static_cast<size_t>(f[0])]), c1 = onSphere(v[static_cast<size_t>(f[1])]),
                     c2 = onSphere(v[static_cast<size_t>(f[2])]);
        engine::Vec3 ab = onSphere(a + c1), bc = onSphere(c1 + c2), ca = onSphere(c2 + a);
        const engine::Vec3 tris[4][3] = {{a, ab, ca}, {ab, c1, bc}, {ca, bc, c2}, {ab, bc, ca}};
        for (const auto& tri : tris) {
            b.color = (k++ % 3 == 0) ? engine::Color(0.85f, 0.85f, 0.85f) : engine::Color::White();
            b.TriangleFacing(tri[0], tri[1], tri[2], (tri[0] + tri[1] + tri[2]));
        }
    }
    return b.Finish("katamari");
}

std::shared_ptr<engine::Mesh> Coin()
{
    // An upright gold disc facing +z, 0.6 m across, its centre 0.5 m above the ground.
    engine::MeshBuilder b;
    b.color = engine::Color::FromBytes(255, 200, 30);
    b.matrix = engine::Mat4::TRS({0, 0.5f, 0}, engine::Quat::AngleAxis(90, engine::Vec3::Right()), engine::Vec3::One());
    b.Prism(0, 0, 0.3f, -0.04f, 0.04f, 10, true, true);
    return b.Finish("coin");
}

std::shared_ptr<engine::Mesh> Key()
{
    // A golden key lying along x, its bow (ring) at the left, 1 m long, 0.4 m above the ground.
    engine::MeshBuilder b;
    b.color = engine::Color::FromBytes(250, 190, 40);
    const float y = 0.4f, h = 0.05f;
    b.Box({-0.5f, y - h, -0.2f}, {-0.22f, y + h, 0.2f});
    b.Box({-0.22f, y - h, -0.05f}, {0.5f, y + h, 0.05f});
    b.Box({0.25f, y - h, 0.05f}, {0.33f, y + h, 0.18f});
    b.Box({0.4f, y - h, 0.05f}, {0.48f, y + h, 0.14f});
    return b.Finish("key");
}

// The counting arm's raise (degrees from hanging) at q, the fraction of a beat since its chop: it lands just over
// level on the beat, rises high and holds, then chops down again into the next beat.
float CountingArm(float q)
{
    constexpr float kLanded = 95, kHigh = 165;
    auto smooth = [](float x) { return x * x * (3 - 2 * x); };
    if (q < 0.1f)
        return kLanded - 8 * std::sin(engine::kPi * q / 0.1f); // the chop's rebound
    if (q < 0.6f)
        return kLanded + (kHigh - kLanded) * smooth((q - 0.1f) / 0.5f);
    if (q < 0.85f)
        return kHigh;
    const float down = (q - 0.85f) / 0.15f;
    return kHigh - (kHigh - kLanded) * down * down;
}

std::shared_ptr<engine::Mesh> Referee()
{
    using engine::meshgen::PersonCycle;
    using engine::meshgen::PersonPose;
    engine::meshgen::PersonOutfit outfit;
    outfit.shirt = engine::Color(0.96f, 0.96f, 0.96f);
    outfit.stripes = engine::Color(0.07f, 0.07f, 0.08f);
    outfit.stripeCount = 3;
    outfit.sleeves = engine::Color(0.07f, 0.07f, 0.08f);
    outfit.legs = engine::Color(0.1f, 0.1f, 0.12f);
    outfit.hair = true;
    outfit.whistle = true;

    constexpr int kBeats = 5;
    constexpr int kFramesPerBeat = 10;
    PersonCycle count;
    count.animation.name = kRefereeCount;
    count.animation.length = kBeats; // a beat a second
    for (int i = 0; i < kBeats; ++i)
        count.animation.events.push_back({static_cast<float>(i), kRefereeBeat});
    count.frames = kBeats * kFramesPerBeat;
    count.poseAt = [](float phase) {
        const float beats = phase * kBeats;
        const float q = beats - std::floor(beats);
        PersonPose p;
        p.rightArmRaise = CountingArm(q);
        p.leftArmRaise = 12;
        p.leftArm = 10;
        p.lean = 5 * (1 - q) * (1 - q); // the body follows the chop
        p.bob = 0.02f * q * (1 - q);
        return p;
    };

    PersonCycle idle;
    idle.animation.name = kRefereeIdle;
    idle.animation.length = 2;
    idle.frames = 8;
    idle.poseAt = [](float phase) {
        const float s = std::sin(2 * engine::kPi * phase);
        PersonPose p;
        p.leftArmRaise = p.rightArmRaise = 8 + 3 * s;
        p.bob = 0.01f * std::fabs(std::cos(2 * engine::kPi * phase));
        return p;
    };
    return engine::meshgen::BakedPerson(kRefereeMesh, outfit, {count, idle});
}

} // namespace

void RegisterGameMeshes()
{
    engine::MeshLibrary::Register("crown", Crown);
    engine::MeshLibrary::Register("leader_ring", LeaderRing);
    engine::MeshLibrary::Register("magnet_ring", MagnetRing);
    engine::MeshLibrary::Register("katamari", Katamari);
    engine::MeshLibrary::Register("coin", Coin);
    engine::MeshLibrary::Register("key", Key);
    engine::MeshLibrary::Register(kRefereeMesh, Referee);
    // What dresses the maps (generated by tools/meshgen). Read until it once gives meshes: a name keeps its first
    // mesh anyway, and a missing file (logged) is looked for again by the next host.
    static std::mutex once; // hosts on several threads (the soak's) all start here
    static bool worldRead = false;
    std::lock_guard lock(once);
    if (!worldRead)
        worldRead = engine::RegisterMeshFile(engine::Paths::AssetsDir() / "meshes" / "world.json") > 0;
}

} // namespace game
