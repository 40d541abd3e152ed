// The crowd scene through engine/physics, against a bare Box2D world holding the same bodies, in the same run:
// 1,500 kinematic trigger pedestrians wandering, 10 crowds of dynamic members pulled toward moving leaders, 100
// static buildings; 1/30 s steps at 3/2 iterations. Both worlds are stepped alternately, so drift in machine
// speed hits both alike. Reported per step: ns per body for our layer (steering through the components, sync,
// step, write-back, contact delivery to every component) and for the bare world (the same steering on b2Body:
// velocities set, nothing teleported, its set-up outside the timed steps), and their ratio. The second argument
// says whether the layer makes the pedestrians sensor bodies (1, as the game does) or leaves them to Box2D like
// the bare world does (0): the layer's own overhead on the same Box2D work.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHRONG_BENCHMARKS=ON
//   cmake --build build-bench --target physics_bench && build-bench/bench/physics_bench

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/config/GameLayers.h"

namespace {

using namespace engine;

// Both scenes use this step length to simulate, and LeaderVelocity turns its step count into
// seconds with it. A step length set in one scene alone would make the two drift apart.
constexpr float kDt = 1.0f / 30;
constexpr int kPedestrians = 1500;
constexpr int kCrowds = 10;
constexpr int kBuildings = 100;
constexpr float kHalfMap = 170;
constexpr float kMemberSpeed = 10;
constexpr float kWalkSpeed = 4;
constexpr float kLeaderSpeed = 8;

/// The same start for both worlds, drawn from one seed.
struct Layout {
    // The target changes as a walker arrives, so each scene steers its own copy of the walkers and
    // leaves the layout untouched.
    struct Walker {
        Vec2 pos, target;
    };
    std::vector<Walker> walkers;
    std::vector<Vec2> leaders;
    std::vector<float> leaderPhase;
    // members, memberRadius and memberCrowd run in parallel: index i is the same member in all
    // three, and memberCrowd[i] indexes leaders and leaderPhase.
    std::vector<Vec2> members;
    std::vector<float> memberRadius;
    std::vector<int> memberCrowd;
    std::vector<Vec2> buildings;

    explicit Layout(int memberCount)
    {
        // Every value comes from this one generator in sequence, so adding, dropping or moving a
        // draw changes everything drawn after it, and figures from earlier runs no longer describe
        // the same scene.
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> map(-kHalfMap, kHalfMap), unit(0, 1);
        // Centres are 30 apart and boxes 10 wide, which leaves 20 between them. For i = 37 the
        // column is 7 and the row 3, giving (75, -45).
        for (int i = 0; i < kBuildings; ++i) // a 10 x 10 grid of blocks with streets between
            buildings.push_back({-135 + 30.0f * static_cast<float>(i % 10), -135 + 30.0f * static_cast<float>(i / 10)});
        for (int i = 0; i < kPedestrians; ++i)
            walkers.push_back({{map(rng), map(rng)}, {map(rng), map(rng)}});
        for (int c = 0; c < kCrowds; ++c) {
            // Scaling by 0.6 keeps leaders within 102 of the middle on each axis, so members, at
            // most 14 away, start well inside the map.
            leaders.push_back({map(rng) * 0.6f, map(rng) * 0.6f});
            leaderPhase.push_back(unit(rng) * 6.28f);
        }
        for (int i = 0; i < memberCount; ++i) {
            // Members are dealt out in turn, so member 23 joins crowd 3 and crowd sizes differ by
            // at most one.
            int c = i % kCrowds;
            // The square root pushes members outward, where a ring has more room; a plain draw
            // would bunch them near the leader. Distances run from 2 to 14, a draw of 0.25 giving
            // 8. The minimum of 2 exceeds the largest member radius plus the leader's, 1 + 0.5, so
            // no member starts overlapping its own leader.
            float a = unit(rng) * 6.28f, r = 2 + 12 * std::sqrt(unit(rng));
            members.push_back(leaders[static_cast<size_t>(c)] + Vec2{std::cos(a), std::sin(a)} * r);
            memberRadius.push_back(0.5f + 0.5f * unit(rng));
            memberCrowd.push_back(c);
        }
    }
};

// The speed does not fall with distance: from (0, 0) to (3, 4) at speed 10 the result is (6, 8),
// however close the goal is.
Vec2 Toward(Vec2 from, Vec2 to, float speed) { return (to - from).Normalized() * speed; }

/// Leaders run a wide circle, each at its own phase.
Vec2 LeaderVelocity(float phase, int step)
{
    // The angle depends on the step number alone, so both scenes get identical velocities at the
    // same step with no state to keep. At 0.15 radians a second and speed 8 an undisturbed
    // leader's circle has a radius of about 53 and takes about 42 seconds.
    float a = phase + static_cast<float>(step) * kDt * 0.15f;
    return {-std::sin(a) * kLeaderSpeed, std::cos(a) * kLeaderSpeed};
}

// Each scene passes its own generator, seeded alike, so the new targets match for as long as
// walkers arrive in the same order in both worlds.
void NextTarget(Layout::Walker& w, std::mt19937& rng)
{
    std::uniform_real_distribution<float> map(-kHalfMap, kHalfMap);
    w.target = {map(rng), map(rng)};
}

/// What the game's members and pedestrians listen to; counts so the calls cannot be optimised away.
class ContactCounter : public Component {
public:
    // One total shared by every component of every run, warm-up included, and never reset. It
    // serves only as a value to keep alive, not as a reported figure.
    static inline uint64_t count = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++count; }
    void OnTriggerStay2D(Collider2D&) override { ++count; }
    void OnCollisionEnter2D(const Collision2D& c) override { count += static_cast<uint64_t>(c.contactCount); }
    void OnCollisionStay2D(const Collision2D& c) override { count += static_cast<uint64_t>(c.contactCount); }
};

class LayerScene {
public:
    // The layout is kept by reference and must outlive the scene. Objects are added by hand after
    // an empty scene is loaded, because ActiveScene() is dereferenced straight away.
    LayerScene(const Layout& layout, bool sensorBodies) : _layout(layout), _walkers(layout.walkers)
    {
        _world.SetSensorBodies(sensorBodies);
        _engine.scenes().Register(1, "bench", [](Scene&) {});
        _engine.scenes().LoadSceneImmediately(1);
        Scene& s = *_engine.scenes().ActiveScene();
        _world.SetLayerCollisionMatrix(game::GameCollisionMatrix());
        // Must stay equal to the iteration counts BareScene passes to b2World::Step, or the ratio
        // would compare different solver work.
        _world.SetIterations(3, 2);
        for (Vec2 b : layout.buildings) {
            GameObject& go = s.CreateGameObject("building");
            go.layer = game::Layers::kObstacle;
            go.transform().SetPosition(ToWorld(b));
            go.AddComponent<BoxCollider2D>(Vec2{10, 10});
        }
        for (const auto& w : layout.walkers) {
            GameObject& go = s.CreateGameObject("pedestrian");
            go.layer = game::Layers::kMinionTeamNeutral;
            go.transform().SetPosition(ToWorld(w.pos));
            // The component pointers collected here and below are borrowed for steering; this
            // class never deletes them.
            _pedestrians.push_back(&go.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic));
            go.AddComponent<CircleCollider2D>(0.5f).SetIsTrigger(true);
            go.AddComponent<ContactCounter>();
        }
        for (Vec2 p : layout.leaders) {
            GameObject& go = s.CreateGameObject("leader");
            go.layer = game::Layers::kMinion;
            go.transform().SetPosition(ToWorld(p));
            auto& rb = go.AddComponent<Rigidbody2D>();
            rb.SetFreezeRotation(true);
            _leaders.push_back(&rb);
            go.AddComponent<CircleCollider2D>(0.5f);
            go.AddComponent<ContactCounter>();
        }
        for (size_t i = 0; i < layout.members.size(); ++i) {
            GameObject& go = s.CreateGameObject("member");
            go.layer = game::Layers::kMinion;
            go.transform().SetPosition(ToWorld(layout.members[i]));
            auto& rb = go.AddComponent<Rigidbody2D>();
            rb.SetFreezeRotation(true);
            _members.push_back(&rb);
            go.AddComponent<CircleCollider2D>(layout.memberRadius[i]);
            go.AddComponent<ContactCounter>();
        }
    }

    // All steering is set before Simulate, so every decision rests on positions left by the
    // previous step. BareScene::Step must keep the same order and the same rules for the
    // comparison to hold.
    void Step()
    {
        for (size_t i = 0; i < _pedestrians.size(); ++i) {
            Vec2 p = _pedestrians[i]->position();
            // The distance is compared squared, so a walker picks a new target once it is within 2
            // units.
            if ((p - _walkers[i].target).SqrMagnitude() <= 4)
                NextTarget(_walkers[i], _rng);
            // Pedestrians are given a position rather than a velocity: the next point is 4/30,
            // about 0.13 units, along the way.
            _pedestrians[i]->MovePosition(p + Toward(p, _walkers[i].target, kWalkSpeed) * kDt);
        }
        for (size_t c = 0; c < _leaders.size(); ++c)
            _leaders[c]->SetVelocity(LeaderVelocity(_layout.leaderPhase[c], _step));
        for (size_t i = 0; i < _members.size(); ++i) {
            // Setting the leader's velocity above has not moved it yet, so members aim at where it
            // stood after the last step.
            Vec2 leader = _leaders[static_cast<size_t>(_layout.memberCrowd[i])]->position();
            _members[i]->SetVelocity(Toward(_members[i]->position(), leader, kMemberSpeed));
            _members[i]->SetAngularVelocity(0);
        }
        _world.Simulate(kDt);
        ++_step;
    }

    int Bodies() const { return _world.bodyCount(); }
    int Touching() const { return _world.touchingContactCount(); }
    const PhysicsWorld2D::Profile& Profile() const { return _world.lastProfile(); }

private:
    const Layout& _layout;
    std::vector<Layout::Walker> _walkers;
    std::mt19937 _rng{7};
    PhysicsWorld2D _world;
    // Members are destroyed in reverse order of declaration, so the engine goes before the physics
    // world. Keep it declared after _world.
    Engine _engine{EngineSettings{kDt}};
    std::vector<Rigidbody2D*> _pedestrians, _leaders, _members;
    int _step = 0;
};

class BareScene {
public:
    explicit BareScene(const Layout& layout) : _layout(layout), _walkers(layout.walkers)
    {
        // This turns off Box2D's time-of-impact pass for the bare world, leaving discrete
        // collision only.
        _world.SetContinuousPhysics(false);
        for (Vec2 b : layout.buildings) {
            b2BodyDef def;
            def.position.Set(b.x, b.y);
            b2PolygonShape box;
            // SetAsBox takes half extents, so 5 by 5 here is a 10 by 10 building.
            box.SetAsBox(5, 5);
            // Box2D copies the definition and the shape, so these locals may go out of scope on
            // each turn of the loop. The body type is left at its default, static.
            _world.CreateBody(&def)->CreateFixture(&box, 0);
        }
        for (const auto& w : layout.walkers) {
            b2BodyDef def;
            def.type = b2_kinematicBody;
            def.position.Set(w.pos.x, w.pos.y);
            b2CircleShape circle;
            circle.m_radius = 0.5f;
            b2FixtureDef fd;
            fd.shape = &circle;
            // As kinematic sensors, pedestrians produce contacts only with the dynamic leaders and
            // members, not with buildings or each other, and never push anything.
            fd.isSensor = true;
            b2Body* body = _world.CreateBody(&def);
            body->CreateFixture(&fd);
            _pedestrians.push_back(body);
        }
        // Leaders and members share this set-up and differ only in radius. The returned body
        // belongs to _world.
        auto dynamicCircle = [&](Vec2 p, float r) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(p.x, p.y);
            def.fixedRotation = true;
            b2CircleShape circle;
            circle.m_radius = r;
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.density = 1.0f / (b2_pi * r * r); // mass 1, as the layer's bodies
            fd.friction = 0.4f;
            b2Body* body = _world.CreateBody(&def);
            body->CreateFixture(&fd);
            return body;
        };
        for (Vec2 p : layout.leaders)
            _leaders.push_back(dynamicCircle(p, 0.5f));
        for (size_t i = 0; i < layout.members.size(); ++i)
            _members.push_back(dynamicCircle(layout.members[i], layout.memberRadius[i]));
    }

    void Step()
    {
        for (size_t i = 0; i < _pedestrians.size(); ++i) {
            b2Vec2 bp = _pedestrians[i]->GetPosition();
            Vec2 p{bp.x, bp.y};
            if ((p - _walkers[i].target).SqrMagnitude() <= 4)
                NextTarget(_walkers[i], _rng);
            Vec2 v = Toward(p, _walkers[i].target, kWalkSpeed);
            // Box2D moves a kinematic body by its velocity, so the walker covers the same 4/30
            // units a step that the layer's MovePosition asks for.
            _pedestrians[i]->SetLinearVelocity({v.x, v.y});
        }
        for (size_t c = 0; c < _leaders.size(); ++c) {
            Vec2 v = LeaderVelocity(_layout.leaderPhase[c], _step);
            _leaders[c]->SetLinearVelocity({v.x, v.y});
        }
        for (size_t i = 0; i < _members.size(); ++i) {
            b2Vec2 lp = _leaders[static_cast<size_t>(_layout.memberCrowd[i])]->GetPosition();
            b2Vec2 mp = _members[i]->GetPosition();
            Vec2 v = Toward({mp.x, mp.y}, {lp.x, lp.y}, kMemberSpeed);
            _members[i]->SetLinearVelocity({v.x, v.y});
            _members[i]->SetAngularVelocity(0);
        }
        _world.Step(kDt, 3, 2);
        ++_step;
    }

    int Bodies() const { return _world.GetBodyCount(); }

private:
    const Layout& _layout;
    std::vector<Layout::Walker> _walkers;
    std::mt19937 _rng{7};
    // Gravity is zero because the plane is seen as ground; only steering and contacts move the
    // bodies. The world frees them all, so the pointers below are borrowed.
    b2World _world{b2Vec2(0, 0)};
    std::vector<b2Body*> _pedestrians, _leaders, _members;
    int _step = 0;
};

// The library may call this several times while it settles on an iteration count, and each call
// builds both scenes afresh. The layout is declared first so that it is destroyed after the scenes
// that refer to it.
void BM_CrowdScene(benchmark::State& state)
{
    const int members = static_cast<int>(state.range(0));
    Layout layout(members);
    auto layer = std::make_unique<LayerScene>(layout, state.range(1) != 0);
    auto bare = std::make_unique<BareScene>(layout);
    // Ninety steps are 3 simulated seconds. Both scenes advance together, so their step counters,
    // and with them the leaders' headings, stay aligned.
    for (int i = 0; i < 90; ++i) { // let the crowds pack around their leaders
        layer->Step();
        bare->Step();
    }
    using Clock = std::chrono::steady_clock;
    double layerNs = 0, bareNs = 0;
    int64_t steps = 0;
    PhysicsWorld2D::Profile sum;
    for (auto _ : state) {
        auto t0 = Clock::now();
        layer->Step();
        // This reading ends the layer's interval and starts the bare world's, so nothing falls
        // between the two.
        auto t1 = Clock::now();
        bare->Step();
        auto t2 = Clock::now();
        layerNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++steps;
        // Read after the last clock reading, so summing the phases is charged to neither world.
        const PhysicsWorld2D::Profile& p = layer->Profile();
        sum.sync += p.sync;
        sum.step += p.step;
        sum.writeBack += p.writeBack;
        sum.gather += p.gather;
        sum.deliver += p.deliver;
        sum.sensors += p.sensors;
        // Only the layer's step, in seconds, becomes the benchmark's reported time; the bare step
        // shows up in the counters alone.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double bodies = layer->Bodies();
    state.counters["bodies"] = bodies;
    state.counters["touching"] = layer->Touching();
    // Total nanoseconds over steps, then over bodies: 5.22 ms a step with 2,610 bodies would give
    // 2,000. Each world is divided by its own body count.
    state.counters["layer_ns_per_body"] = layerNs / static_cast<double>(steps) / bodies;
    state.counters["bare_ns_per_body"] = bareNs / static_cast<double>(steps) / bare->Bodies();
    // A ratio of whole step times, not of the per-body figures: 1.5 means the layer took half as
    // long again.
    state.counters["ratio"] = layerNs / bareNs;
    // The layer's own phases, ms per step: where the ratio goes.
    const double n = static_cast<double>(steps);
    state.counters["ms_sync"] = sum.sync / n;
    state.counters["ms_b2step"] = sum.step / n;
    state.counters["ms_writeback"] = sum.writeBack / n;
    state.counters["ms_gather"] = sum.gather / n;
    state.counters["ms_deliver"] = sum.deliver / n;
    state.counters["ms_sensors"] = sum.sensors / n;
    state.counters["ms_bare"] = bareNs / n / 1e6;
    // Edges and events, like the touching count above, describe the last step only, while the
    // phase times are averages over all timed steps.
    state.counters["edges"] = layer->Profile().edgesWalked;
    state.counters["events"] = layer->Profile().events;
    benchmark::DoNotOptimize(ContactCounter::count);
}

// Three crowd sizes by two sensor settings make six runs, read back as range(0) and range(1). With
// manual time the 3 second minimum counts layer time only, so a run lasts longer on the clock.
BENCHMARK(BM_CrowdScene)
    ->ArgsProduct({{1000, 3000, 5000}, {1, 0}})
    ->ArgNames({"members", "sensors"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

} // namespace

BENCHMARK_MAIN();
