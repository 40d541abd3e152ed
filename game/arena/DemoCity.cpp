/*
 * Generates a square street grid with buildings and parks, scatters pedestrians over the streets
 * and keeps them walking afterwards. BuildDemoCity runs once: it draws the layout and then the
 * crowd from one seeded generator, and hands the walkers, the animation clocks and the grid's
 * measures to a DemoCrowd component. From then on LateUpdate moves the walkers frame by frame with
 * the same centre-line arithmetic as the builder, so spacing and halfExtent have to match the
 * streets that were laid.
 */
#include "game/arena/DemoCity.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/AnimationClock.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshAnimationPlayer.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

using namespace engine;

namespace {

class CityRandom {
public:
    // The multiplier spreads neighbouring seeds over the whole word, which matters to DemoCrowd,
    // as it seeds with consecutive numbers. The added 1 keeps seed 0 from giving state 0, which
    // the xorshift steps could never leave.
    explicit CityRandom(unsigned seed) : _state(seed * 2654435761u + 1u) {}
    float Next() // 0..1
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // Keeps the top 24 bits, a width a float holds exactly, so the result can be 0 but never
        // 1.
        return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    // n must be at least 1, since n = 0 gives -1. With n = 6 a draw of 0.5 gives 3.
    int Index(int n) { return std::min(n - 1, static_cast<int>(Next() * static_cast<float>(n))); }

private:
    unsigned _state;
};

// Walks the demo's pedestrians along the street grid and ticks their shared animation clocks. One component
// for the whole crowd keeps the per-frame cost to a loop over plain data.
class DemoCrowd : public Component {
public:
    // The direction is a unit vector along x or z, and LateUpdate relies on that to tell the axis.
    // The position here is the master copy: it is written to the transform and never read back, so
    // moving a walking body from elsewhere lasts only until the next update.
    struct Walker {
        Ref<GameObject> body;
        Vec3 position;
        Vec3 direction;
        float speed = 0;
    };
    std::vector<Walker> walkers;
    std::vector<std::shared_ptr<AnimationClock>> clocks;
    float spacing = 20; // distance between street centre lines
    float halfExtent = 80;
    unsigned seed = 1;

    void LateUpdate() override
    {
        const float dt = Time::DeltaTime();
        // Each clock advances once per frame here, however many people share it.
        for (auto& c : clocks)
            c->Tick(dt);
        // A fresh generator per frame: turns depend on the frame's seed and on the order of the
        // walkers, not on the builder's generator.
        CityRandom random(seed++);
        for (Walker& w : walkers) {
            GameObject* go = w.body.Get();
            // Idle people have speed 0 and keep the pose the builder gave them; a walker whose
            // object is gone stays in the list and is passed over.
            if (!go || w.speed <= 0)
                continue;
            Vec3 before = w.position;
            w.position += w.direction * (w.speed * dt);
            // Crossing a street centre line is an intersection: sometimes turn, and always turn back at the edge.
            float along = std::fabs(w.direction.x) > 0.5f ? w.position.x : w.position.z;
            float prev = std::fabs(w.direction.x) > 0.5f ? before.x : before.z;
            // Adding halfExtent puts the first centre line at 0, so the floor is the number of the
            // cell between two lines. With spacing 20 and halfExtent 80, a step from 19.9 to 20.1
            // goes from cell 4 to cell 5 and counts as a crossing.
            bool crossed = std::floor((along + halfExtent) / spacing) != std::floor((prev + halfExtent) / spacing);
            if (std::fabs(along) > halfExtent) {
                w.direction = -w.direction;
            } else if (crossed && random.Next() < 0.3f) {
                // The step has overshot the line, so the walker is put back on it before turning:
                // 20.1 gives round(5.005) * 20 - 80 = 20. It then follows the new street along its
                // centre, without the lane offset it started with.
                float snapped = std::round((along + halfExtent) / spacing) * spacing - halfExtent;
                if (std::fabs(w.direction.x) > 0.5f)
                    w.position.x = snapped;
                else
                    w.position.z = snapped;
                // Swapping x and z turns a quarter: (1, 0, 0) becomes (0, 0, 1) or, negated, (0,
                // 0, -1).
                w.direction = random.Next() < 0.5f ? Vec3{w.direction.z, 0, w.direction.x}
                                                   : Vec3{-w.direction.z, 0, -w.direction.x};
            }
            go->transform().SetPositionAndRotation(w.position, Quat::LookRotation(w.direction));
        }
    }
};

} // namespace

void BuildDemoCity(Scene& scene, int people, const DemoCityOptions& o)
{
    // Layout draws come before crowd draws, so the number of people does not alter the buildings,
    // while adding or removing a draw changes everything generated after it.
    CityRandom random(o.seed);
    const float pitch = o.blockSize + o.streetWidth;
    // With the default options the pitch is 14 + 6 = 20 and half is 80, so centre lines run from
    // -80 to 80.
    const float half = pitch * static_cast<float>(o.blocks) * 0.5f;

    GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({55, 35, 0});
    sun.AddComponent<Light>();

    auto streetMat = std::make_shared<Material>(Color::White(), "street");
    GameObject& ground = scene.CreateGameObject("Ground");
    ground.transform().SetLocalScale({half * 2 + 40, 1, half * 2 + 40});
    ground.AddComponent<MeshRenderer>(MeshLibrary::Get("ground"), streetMat);
    GameObject& water = scene.CreateGameObject("Water");
    water.transform().SetLocalPosition({half + 60, -0.05f, 0});
    water.transform().SetLocalScale({80, 1, half * 2 + 120});
    water.AddComponent<MeshRenderer>(MeshLibrary::Get("water"), streetMat);

    // Streets run along the gaps between blocks, one strip per line in each direction.
    auto street = MeshLibrary::Get("street");
    // One more line than blocks, because the outer blocks have a street on their far side too.
    for (int i = 0; i <= o.blocks; ++i) {
        float c = -half + pitch * static_cast<float>(i);
        GameObject& sx = scene.CreateGameObject("Street");
        sx.transform().SetLocalPosition({c, 0.01f, 0});
        sx.transform().SetLocalScale({o.streetWidth, 1, half * 2});
        sx.AddComponent<MeshRenderer>(street, streetMat);
        GameObject& sz = scene.CreateGameObject("Street");
        // Two millimetres above the other direction, so that the strips do not fight for depth
        // where they cross.
        sz.transform().SetLocalPosition({0, 0.012f, c});
        sz.transform().SetLocalRotation(Quat::AngleAxis(90, Vec3::Up()));
        sz.transform().SetLocalScale({o.streetWidth, 1, half * 2});
        sz.AddComponent<MeshRenderer>(street, streetMat);
    }

    const std::array<Color, 6> palette = {Color::FromBytes(240, 180, 160), Color::FromBytes(160, 200, 240),
                                          Color::FromBytes(250, 225, 150), Color::FromBytes(200, 170, 230),
                                          Color::FromBytes(170, 225, 190), Color::FromBytes(235, 235, 235)};
    std::vector<std::shared_ptr<Material>> buildingMats;
    for (Color c : palette)
        buildingMats.push_back(std::make_shared<Material>(c, "building"));
    auto building = MeshLibrary::Get("building");
    auto tree = MeshLibrary::Get("tree");
    auto white = std::make_shared<Material>(Color::White(), "scenery");
    for (int bx = 0; bx < o.blocks; ++bx)
        for (int bz = 0; bz < o.blocks; ++bz) {
            // Half a pitch past a centre line: by default block 0 is centred at -70 and spans -77
            // to -63, clear of the street's edge at -77.
            Vec3 centre{-half + pitch * (static_cast<float>(bx) + 0.5f), 0,
                        -half + pitch * (static_cast<float>(bz) + 0.5f)};
            if (random.Next() < 0.15f) { // a park
                for (int t = 0; t < 5; ++t) {
                    GameObject& go = scene.CreateGameObject("Tree");
                    go.transform().SetLocalPosition(centre + Vec3{random.Range(-5, 5), 0, random.Range(-5, 5)});
                    go.transform().SetLocalScale(Vec3::One() * random.Range(1.2f, 2.0f));
                    go.AddComponent<MeshRenderer>(tree, white).blobShadow = true;
                }
                continue;
            }
            // Four lots per block, each a building of its own height.
            for (int q = 0; q < 4; ++q) {
                float lot = o.blockSize * 0.5f;
                // The low bit of q picks the side in x, the high bit the side in z: with lots of
                // 7, q = 2 lies at (-3.5, 3.5) from the centre.
                Vec3 p = centre + Vec3{(q % 2 ? 0.5f : -0.5f) * lot, 0, (q / 2 ? 0.5f : -0.5f) * lot};
                GameObject& go = scene.CreateGameObject("Building");
                go.tag = "Obstacle";
                go.transform().SetLocalPosition(p);
                go.transform().SetLocalScale(
                    {lot * random.Range(0.7f, 0.9f), random.Range(5, 22), lot * random.Range(0.7f, 0.9f)});
                // The index bound must equal the palette's size.
                go.AddComponent<MeshRenderer>(building, buildingMats[static_cast<size_t>(random.Index(6))]);
            }
        }

    // The crowd: one mesh and one material for everybody; team colours are tints, so they share a batch.
    auto person = MeshLibrary::Get("person");
    auto personMat = std::make_shared<Material>(Color::White(), "person");
    const std::array<Color, 10> teams = {Color::FromBytes(255, 80, 80),   Color::FromBytes(80, 150, 255),
                                         Color::FromBytes(90, 220, 90),   Color::FromBytes(255, 210, 60),
                                         Color::FromBytes(200, 110, 255), Color::FromBytes(255, 150, 40),
                                         Color::FromBytes(40, 220, 220),  Color::FromBytes(255, 120, 200),
                                         Color::FromBytes(150, 150, 150), Color::FromBytes(250, 250, 250)};
    GameObject& crowdObject = scene.CreateGameObject("Crowd");
    auto& crowd = crowdObject.AddComponent<DemoCrowd>();
    crowd.spacing = pitch;
    crowd.halfExtent = half;
    // Two pools half a cycle apart per animation, so neighbours do not move in lockstep.
    std::vector<std::shared_ptr<AnimationClock>> pool[2];
    for (int id = 0; id < 2; ++id)
        for (const MeshAnimation& a : person->animations) {
            // Each pool follows the mesh's animation order; the second starts every clock at half
            // its length.
            auto clock = std::make_shared<AnimationClock>(a, 1.0f, static_cast<float>(id) * 0.5f * a.length);
            pool[id].push_back(clock);
            crowd.clocks.push_back(clock);
        }
    const int idle = person->AnimationIndex("idle"), walk = person->AnimationIndex("walk"),
              run = person->AnimationIndex("run");
    for (int i = 0; i < people; ++i) {
        GameObject& go = scene.CreateGameObject("Person", &crowdObject.transform());
        go.tag = "Minion";
        bool alongX = random.Next() < 0.5f;
        float line = -half + pitch * static_cast<float>(random.Index(o.blocks + 1));
        float along = random.Range(-half, half);
        // At most 0.4 of the width off the centre line, so 2.4 of the 3 metres to the street's
        // edge by default.
        float lane = random.Range(-o.streetWidth * 0.4f, o.streetWidth * 0.4f);
        Vec3 pos = alongX ? Vec3{along, 0, line + lane} : Vec3{line + lane, 0, along};
        Vec3 dir =
            alongX ? Vec3{random.Next() < 0.5f ? 1.0f : -1.0f, 0, 0} : Vec3{0, 0, random.Next() < 0.5f ? 1.0f : -1.0f};
        go.transform().SetPositionAndRotation(pos, Quat::LookRotation(dir));
        auto& r = go.AddComponent<MeshRenderer>(person, personMat);
        r.tint = teams[static_cast<size_t>(i % 10)];
        r.blobShadow = o.blobShadows;
        r.blobShadowRadius = 0.45f;
        auto& player = go.AddComponent<MeshAnimationPlayer>();
        player.SetClocks(pool[i % 2]);
        float roll = random.Next();
        DemoCrowd::Walker w{Ref<GameObject>(&go), pos, dir, 0};
        // One roll splits the crowd: about 15 in 100 idle, 20 run and 65 walk.
        if (roll < 0.15f) {
            player.Play(idle);
        } else if (roll < 0.35f) {
            player.Play(run);
            w.speed = 4.5f;
        } else {
            player.Play(walk);
            w.speed = 1.6f;
        }
        crowd.walkers.push_back(w);
    }

    // The rig: a parent turned about y, the camera as its child pitched down and pulled back.
    GameObject& rig = scene.CreateGameObject("CameraRig");
    rig.transform().SetLocalRotation(Quat::AngleAxis(30, Vec3::Up()));
    GameObject& camObject = scene.CreateGameObject("Main Camera", &rig.transform());
    camObject.tag = "MainCamera";
    // At 48 degrees down from a height of 38, the view's centre meets the ground about 34 ahead,
    // which is the rig's origin. Turning the rig therefore orbits the camera around the city's
    // middle; change height, distance and pitch together to keep that.
    camObject.transform().SetLocalPosition({0, 38, -34});
    camObject.transform().SetLocalRotation(Quat::AngleAxis(48, Vec3::Right()));
    auto& cam = camObject.AddComponent<Camera>();
    cam.fieldOfView = 50;
    cam.nearClipPlane = 1;
    cam.farClipPlane = 400;
    cam.clearColor = Color::FromBytes(150, 205, 240);
}

} // namespace game
