// Whole matches through the headless runner (sim::MatchRunner), with figures against baselines measured in the
// same run:
//   BM_BootToHome       engine start to the home screen (map built, crowds placed): wall time, frames, memory.
//                       Registered first, so the process's peak memory is the boot's own.
//   BM_FullMatch        a default match: simulation cost per frame and the whole match as a multiple of real time.
//   BM_SeeThroughInMatch  the transparency manager's search against the frame of play it follows.
//   BM_Population/K     K = 1, 2, 4, 8, 32 times the default neutrals. For each frame of play between 15 and 40 match
//                       seconds, a bare Box2D world holding the game's live bodies (BareTracker: same shapes,
//                       types, filters and masses, moved by velocities to the game's poses, stepping warm) is
//                       stepped once, right after the game's frame; ratio = our whole frame / that bare step.
//                       ms_b2step is the game world's own b2World::Step inside the frame, a second baseline.
//   BM_Scaling/K        K = 1 … 32, a match each of seeds 1–3: whole-match mean, p99 and worst frame after the
//                       first second of play (wall time, and the most main-thread CPU time any such frame took),
//                       the frame the first match ends in, and the live world from 60 s of play on (bodies,
//                       crowd bodies, contacts) with the mean frame there: the frame follows that world, not
//                       the reserve created.
//   BM_Floor/K          K = 1, 2, 8, 32, the matches of BM_Scaling, each played twice: once for the game's frames
//                       alone, once for BM_Population's bare world stepped after every frame of play (the game's
//                       frames untimed); frame ÷ floor across K, in CPU and wall time.
//   Every benchmark that plays matches reports the main thread's CPU time per frame (the counters named _cpu)
//   beside the runner's wall time: on a shared machine a frame that waited for a core is not a slow frame.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTHRONG_BENCHMARKS=ON -DTHRONG_TESTS=OFF
//   cmake --build build/bench --target match_bench && build/bench/bench/match_bench

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "MatchRunner.h"
#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/PhysicsWorld2DImpl.h" // the game world's b2World, to copy it
#include "engine/platform/NullWindow.h"
#include "engine/scene/Engine.h"
#include "game/boot/BinaryPrefs.h"
#include "game/crowd/MinionManager.h"
#include "game/features/see_through/TransparencyManager.h"
#include "game/host/GameHost.h"
#include "game/match/GameManager.h"
#include "game/match/TimerManager.h"
#include "game/scenes/GameScene.h"
#include "game/services/HeadlessNimbraSdk.h"
#include "game/services/Nimbra.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// A fresh data folder per match: a first launch each time, so every match plays the default game.
class DataDir {
public:
    explicit DataDir(const std::string& name)
        : _dir(fs::temp_directory_path() / ("throng_bench_" + name + "_" + std::to_string(::getpid())))
    {
        Renew();
    }
    ~DataDir() { fs::remove_all(_dir); }
    void Renew()
    {
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    const fs::path& Path() const { return _dir; }

private:
    fs::path _dir;
};

/// The runner's options for the benchmarks' matches: first launches in dir, no invariant checks, K times the
/// default neutrals.
sim::SimOptions MatchOptions(const DataDir& dir, double population = 1)
{
    sim::SimOptions options;
    options.dataDir = dir.Path();
    options.progress = false;
    options.checkInvariants = false;
    options.population = static_cast<float>(population);
    return options;
}

/// The physics world while a match is being played with its clock running, or null.
engine::PhysicsWorld2D* WorldInPlay()
{
    const game::GameManager* match = game::GameManager::Instance();
    const game::TimerManager* timer = game::TimerManager::Instance();
    if (!match || !match->GameRunning() || !timer || timer->IsPaused())
        return nullptr;
    return engine::PhysicsWorld2D::Current();
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

/// The main thread's CPU time per frame of play, beside the runner's wall time: on a shared machine a frame
/// that waited for a core is long in wall time, not in CPU time. Take() at the top of onFrame gives the CPU
/// time since the last Mark() (the frame, and the runner's next to nothing between frames), or a negative
/// value when frames went by unseen (boot, the home screen); Mark() at the end of onFrame keeps the
/// benchmark's own work out of the next frame.
class FrameCpu {
public:
    double Take(engine::Engine& engine)
    {
        const double now = ThreadCpuMs();
        const int64_t frame = engine.clock().frameCount;
        const double ms = frame == _frame + 1 ? now - _cpu : -1;
        _frame = frame;
        return ms;
    }
    void Mark() { _cpu = ThreadCpuMs(); }
    /// Take and Mark together, for a frame the benchmark does nothing after; returns the sample as Take does.
    double Sample(engine::Engine& engine)
    {
        const double ms = Take(engine);
        Mark();
        return ms;
    }

private:
    int64_t _frame = -2;
    double _cpu = 0;
};

/// Mean and p99 of a list of per-frame milliseconds.
struct Spread {
    double mean = 0, p99 = 0;
};
Spread Summary(std::vector<double> ms)
{
    Spread s;
    if (ms.empty())
        return s;
    for (double m : ms)
        s.mean += m;
    s.mean /= static_cast<double>(ms.size());
    // The runner's own rank for p99, so the wall and CPU figures compare.
    const size_t at = std::min(ms.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(ms.size() - 1) + 0.5));
    std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(at), ms.end());
    s.p99 = ms[at];
    return s;
}

void BM_BootToHome(benchmark::State& state)
{
    DataDir dir("boot");
    double wall = 0, frames = 0, rssAfter = 0;
    for (auto _ : state) {
        dir.Renew();
        auto t0 = Clock::now();
        game::GameHostSettings settings;
        settings.platform.dataDir = dir.Path();
        // Not the headless scene options: without them the game stops at the home screen.
        auto host = game::GameHost::Create(settings);
        host->Boot();
        int n = 0;
        const bool home = host->GetEngine().RunUntil(
            [&] {
                ++n;
                game::GameManager* match = game::GameManager::Instance();
                return match && match->MapLoaded() && match->IsOnHome();
            },
            3000);
        auto t1 = Clock::now();
        if (!home)
            state.SkipWithError("the home screen never showed");
        rssAfter = sim::MatchRunner::CurrentRssMb();
        host.reset();
        wall += std::chrono::duration<double>(t1 - t0).count();
        frames += n;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double it = static_cast<double>(state.iterations());
    state.counters["wall_s"] = wall / it;
    state.counters["frames"] = frames / it;
    state.counters["game_s"] = frames / it / 30; // fixed-step time that passed: waits a window run sleeps through
    state.counters["rss_at_home_mb"] = rssAfter;
    state.counters["peak_rss_mb"] = sim::MatchRunner::PeakRssMb(); // of the process: this benchmark runs first
}
BENCHMARK(BM_BootToHome)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FullMatch(benchmark::State& state)
{
    DataDir dir("match");
    sim::SimOptions options = MatchOptions(dir);
    FrameCpu frameCpu;
    std::vector<double> cpuMs;
    options.onFrame = [&](engine::Engine& engine, double) {
        if (const double cpu = frameCpu.Sample(engine); cpu >= 0)
            cpuMs.push_back(cpu);
    };
    sim::MatchRunner runner(options);
    uint64_t seed = 1;
    double wall = 0, played = 0, simMs = 0, mean = 0, p50 = 0, p99 = 0, worstP99 = 0, max = 0, frames = 0, bodies = 0;
    double cpuMean = 0, cpuP99 = 0, cpuSum = 0;
    for (auto _ : state) {
        dir.Renew();
        cpuMs.clear();
        sim::MatchResult r = runner.PlayMatch(seed++);
        const Spread cpu = Summary(cpuMs);
        cpuMean += cpu.mean;
        cpuP99 += cpu.p99;
        cpuSum += cpu.mean * r.frames;
        if (!r.failure.empty())
            state.SkipWithError(r.failure.c_str());
        wall += r.wallSeconds;
        played += r.duration;
        simMs += r.frameMs.mean * r.frames;
        mean += r.frameMs.mean;
        p50 += r.frameMs.p50;
        p99 += r.frameMs.p99;
        worstP99 = std::max(worstP99, r.frameMs.p99);
        max = std::max(max, r.frameMs.max);
        frames += r.frames;
        bodies += r.bodies;
        state.SetIterationTime(r.wallSeconds);
    }
    const double it = static_cast<double>(state.iterations());
    state.counters["frame_mean_ms"] = mean / it;
    state.counters["frame_cpu_mean_ms"] = cpuMean / it; // main-thread CPU time, beside the wall time above
    state.counters["frame_p50_ms"] = p50 / it;
    state.counters["frame_p99_ms"] = p99 / it;
    state.counters["frame_cpu_p99_ms"] = cpuP99 / it;
    state.counters["frame_p99_worst_ms"] = worstP99;
    state.counters["frame_max_ms"] = max;
    state.counters["frames"] = frames / it;
    state.counters["bodies_end"] = bodies / it;
    state.counters["x_realtime"] = played / wall;                  // the whole run, boot and map load included
    state.counters["x_realtime_frames"] = played / (simMs / 1000); // the frames of play alone
    state.counters["x_realtime_frames_cpu"] = played / (cpuSum / 1000);
}
BENCHMARK(BM_FullMatch)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

/// The transparency manager's share of a default match's frame. After each frame of play the manager searches
/// once more (the rig and camera have not moved, so nothing switches: the search alone), timed against the
/// frame it follows.
void BM_SeeThroughInMatch(benchmark::State& state)
{
    DataDir dir("seethrough");
    sim::SimOptions options = MatchOptions(dir);
    double searchUs = 0, frameMs = 0, frames = 0, cpuMs = 0, cpuFrames = 0;
    FrameCpu frameCpu;
    options.onFrame = [&](engine::Engine& engine, double ms) {
        const double cpu = frameCpu.Take(engine);
        game::GameManager* match = game::GameManager::Instance();
        game::TransparencyManager* manager = game::TransparencyManager::Instance();
        if (match && match->GameRunning() && manager) {
            const auto t0 = Clock::now();
            manager->LateUpdate();
            searchUs += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            frameMs += ms;
            ++frames;
            if (cpu >= 0) {
                cpuMs += cpu;
                ++cpuFrames;
            }
        }
        frameCpu.Mark();
    };
    sim::MatchRunner runner(options);
    uint64_t seed = 1;
    for (auto _ : state) {
        dir.Renew();
        sim::MatchResult r = runner.PlayMatch(seed++);
        if (!r.failure.empty())
            state.SkipWithError(r.failure.c_str());
        state.SetIterationTime(r.wallSeconds);
    }
    state.counters["search_us"] = searchUs / frames;
    state.counters["frame_ms"] = frameMs / frames;
    state.counters["frame_cpu_ms"] = cpuMs / std::max(cpuFrames, 1.0); // main-thread CPU time of those frames
    state.counters["search_share_pct"] = 100 * (searchUs / 1000) / frameMs;
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SeeThroughInMatch)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

/// The honest floor: a plain b2World holding the game's live (enabled) bodies, with the same shapes, types,
/// filters, masses and damping and the game's layer matrix as its only filter (the layer rides in groupIndex),
/// and no listener. It steps warm from frame to frame and is moved the way an ideal game would move it: every
/// body is given the velocity that carries it to where the game's body now is, nothing is teleported unless
/// the game's body jumped further than a step can carry it. Its own set-up (new bodies, changed filters or
/// types, jumps, and the pair search they call for) is done by Track, outside the timed step.
class BareTracker : public b2ContactFilter {
public:
    explicit BareTracker(const engine::LayerCollisionMatrix& matrix) : _matrix(matrix)
    {
        _world.SetContactFilter(this);
    }
    ~BareTracker() override { _world.SetContactFilter(nullptr); }

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override
    {
        return _matrix.Collides(a->GetFilterData().groupIndex, b->GetFilterData().groupIndex);
    }

    /// Brings the bodies level with the game's (untimed); TrackAndStep's step then carries them to the game's poses.
    /// The game's sensor bodies (walkers, which our layer moves and touches itself) are plain kinematic
    /// bodies here, left to Box2D.
    /// With pairSearch, what was added or moved by hand is paired by an untimed Step(0, 1, 1) (BM_Population's
    /// bare step, kept as it was measured); without it Box2D's own next step does that search, inside its time.
    void Track(const engine::PhysicsWorld2DImpl& impl, float dt, bool pairSearch = true)
    {
        ++_stamp;
        bool setUp = false;
        const b2World& game = impl.world;
        _world.SetContinuousPhysics(game.GetContinuousPhysics());
        _world.SetAllowSleeping(game.GetAllowSleeping());
        _world.SetWarmStarting(game.GetWarmStarting());
        for (const engine::BodyRecord* rec : impl.records) {
            const b2Body* g = rec->body;
            if (!g->IsEnabled() && !rec->sensor)
                continue; // not live: an ideal game keeps it out of the world
            auto it = _twins.find(g);
            if (it != _twins.end() && !SameShapes(*g, *it->second.bare)) {
                _world.DestroyBody(it->second.bare);
                _twins.erase(it);
                it = _twins.end();
            }
            if (it == _twins.end()) {
                it = _twins.emplace(g, Twin{Copy(*g), 0}).first;
                setUp = true;
            }
            it->second.stamp = _stamp;
            setUp |= Follow(*g, *it->second.bare, dt);
        }
        for (auto it = _twins.begin(); it != _twins.end();) {
            if (it->second.stamp != _stamp) {
                _world.DestroyBody(it->second.bare);
                it = _twins.erase(it);
            } else {
                ++it;
            }
        }
        if (setUp && pairSearch)
            _world.Step(0, 1, 1); // the pair search for what was added or moved by hand; solves nothing
    }

    /// Wall and main-thread CPU milliseconds of one step.
    struct StepTime {
        double wallMs = 0, cpuMs = 0;
    };
    /// One step with the game world's iterations (a frame at the game's 30 fps), Track done before it.
    StepTime Step(engine::PhysicsWorld2D& game)
    {
        constexpr float kDt = 1.0f / 30;
        const double cpu0 = ThreadCpuMs();
        const auto t0 = Clock::now();
        _world.Step(kDt, game.velocityIterations(), game.positionIterations());
        const auto t1 = Clock::now();
        return {std::chrono::duration<double, std::milli>(t1 - t0).count(), ThreadCpuMs() - cpu0};
    }

    /// Track, then Step: the step's time.
    StepTime TrackAndStep(engine::PhysicsWorld2D& game)
    {
        Track(game.impl(), 1.0f / 30);
        return Step(game);
    }
    int Bodies() const { return _world.GetBodyCount(); }
    int Contacts() const { return _world.GetContactCount(); }
    int Awake() const
    {
        int n = 0;
        for (const b2Body* b = _world.GetBodyList(); b; b = b->GetNext())
            n += b->IsAwake() && b->GetType() != b2_staticBody ? 1 : 0;
        return n;
    }

private:
    struct Twin {
        b2Body* bare;
        uint64_t stamp;
    };

    static std::vector<const b2Fixture*> Fixtures(const b2Body& b)
    {
        std::vector<const b2Fixture*> out;
        for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext())
            out.push_back(f);
        return out;
    }

    /// Box2D reuses a destroyed body's memory, so a known address may be a new body: compare the shapes.
    static bool SameShapes(const b2Body& g, const b2Body& b)
    {
        auto gf = Fixtures(g), bf = Fixtures(b);
        if (gf.size() != bf.size())
            return false;
        for (size_t i = 0; i < gf.size(); ++i) {
            const b2Shape* gs = gf[i]->GetShape();
            const b2Shape* bs = bf[i]->GetShape();
            if (gs->GetType() != bs->GetType() || gs->m_radius != bs->m_radius)
                return false;
            if (gs->GetType() == b2Shape::e_circle &&
                static_cast<const b2CircleShape*>(gs)->m_p != static_cast<const b2CircleShape*>(bs)->m_p)
                return false;
        }
        return true;
    }

    b2Body* Copy(const b2Body& g)
    {
        b2BodyDef def;
        def.type = g.GetType();
        def.position = g.GetPosition();
        def.angle = g.GetAngle();
        def.enabled = true;
        def.linearDamping = g.GetLinearDamping();
        def.angularDamping = g.GetAngularDamping();
        def.allowSleep = g.IsSleepingAllowed();
        def.awake = g.IsAwake();
        def.fixedRotation = g.IsFixedRotation();
        def.bullet = g.IsBullet();
        def.gravityScale = g.GetGravityScale();
        b2Body* b = _world.CreateBody(&def);
        auto fixtures = Fixtures(g);
        // Box2D puts a new fixture first: create them last to first to keep the game's order.
        for (auto f = fixtures.rbegin(); f != fixtures.rend(); ++f) {
            b2FixtureDef fd;
            fd.shape = (*f)->GetShape();
            fd.density = (*f)->GetDensity();
            fd.friction = (*f)->GetFriction();
            fd.restitution = (*f)->GetRestitution();
            fd.restitutionThreshold = (*f)->GetRestitutionThreshold();
            fd.isSensor = (*f)->IsSensor();
            fd.filter = (*f)->GetFilterData();
            b->CreateFixture(&fd);
        }
        if (g.GetType() == b2_dynamicBody) {
            b2MassData mass;
            g.GetMassData(&mass);
            b->SetMassData(&mass);
        }
        return b;
    }

    /// Matches settings and sets the velocities that carry b to g's pose in one step of dt; returns whether
    /// anything needing a pair search changed (a filter, a type, a jump).
    static bool Follow(const b2Body& g, b2Body& b, float dt)
    {
        bool setUp = false;
        if (b.GetType() != g.GetType()) {
            b.SetType(g.GetType());
            setUp = true;
        }
        b.SetLinearDamping(g.GetLinearDamping());
        if (g.GetType() == b2_dynamicBody && b.GetMass() != g.GetMass()) {
            b2MassData mass;
            g.GetMassData(&mass);
            b.SetMassData(&mass);
        }
        auto gf = Fixtures(g);
        int i = 0;
        for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext(), ++i) {
            const b2Filter& want = gf[static_cast<size_t>(i)]->GetFilterData();
            const b2Filter& have = f->GetFilterData();
            if (want.groupIndex != have.groupIndex || want.categoryBits != have.categoryBits ||
                want.maskBits != have.maskBits) {
                f->SetFilterData(want);
                setUp = true;
            }
            if (f->IsSensor() != gf[static_cast<size_t>(i)]->IsSensor()) {
                f->SetSensor(gf[static_cast<size_t>(i)]->IsSensor());
                setUp = true;
            }
        }
        if (g.GetType() == b2_staticBody) {
            if (b.GetPosition() != g.GetPosition() || b.GetAngle() != g.GetAngle()) {
                b.SetTransform(g.GetPosition(), g.GetAngle());
                setUp = true;
            }
            return setUp;
        }
        const b2Vec2 delta = g.GetPosition() - b.GetPosition();
        const float turn = std::remainder(g.GetAngle() - b.GetAngle(), 2.0f * b2_pi);
        if (delta.LengthSquared() > 0.81f * b2_maxTranslation * b2_maxTranslation ||
            std::fabs(turn) > 0.9f * b2_maxRotation) {
            b.SetTransform(g.GetPosition(), g.GetAngle()); // the game's body jumped: so does its twin
            b.SetLinearVelocity(b2Vec2(0, 0));
            b.SetAngularVelocity(0);
            return true;
        }
        // Zero velocities do not wake a sleeping twin; Box2D puts a still one to sleep as it would the game's.
        b.SetLinearVelocity((1.0f / dt) * delta);
        b.SetAngularVelocity(g.IsFixedRotation() ? 0.0f : turn / dt);
        return setUp;
    }

    const engine::LayerCollisionMatrix& _matrix;
    b2World _world{b2Vec2(0, 0)};
    std::unordered_map<const b2Body*, Twin> _twins;
    uint64_t _stamp = 0;
};

/// One match per iteration, seeds 1, 2, …, each a first launch in dir with a bare world of its own (made by the
/// frames that use it); each result goes to done.
template <typename Done>
void PlayWithBare(benchmark::State& state, const sim::SimOptions& options, DataDir& dir,
                  std::unique_ptr<BareTracker>& bare, Done&& done)
{
    sim::MatchRunner runner(options);
    uint64_t seed = 1;
    for (auto _ : state) {
        dir.Renew();
        bare.reset();
        sim::MatchResult r = runner.PlayMatch(seed++);
        bare.reset();
        if (!r.failure.empty())
            state.SkipWithError(r.failure.c_str());
        done(r);
        state.SetIterationTime(r.wallSeconds);
    }
}

void BM_Population(benchmark::State& state)
{
    const double k = static_cast<double>(state.range(0));
    DataDir dir("population");
    constexpr float kFrom = 15, kTo = 40; // match seconds: the crowds have formed, half time (45 s) not yet come
    double gameMs = 0, bareMs = 0, b2StepMs = 0, physicsMs = 0, bodies = 0, contacts = 0, wholeMean = 0, p99 = 0;
    double bareBodies = 0, bareContacts = 0;
    int64_t samples = 0;
    double liveBodies = 0, awake = 0, bareAwake = 0, sensors = 0, sensorPairs = 0;
    double gameCpuMs = 0, cpuSamples = 0, bareCpuMs = 0;
    std::unique_ptr<BareTracker> bare;
    sim::SimOptions options = MatchOptions(dir, k);
    FrameCpu frameCpu;
    auto sample = [&](double ms, double cpu) {
        engine::PhysicsWorld2D* world = WorldInPlay();
        if (!world)
            return;
        const float t = game::TimerManager::Instance()->GetPlayedTime();
        if (t < kFrom || t >= kTo)
            return;
        if (cpu >= 0) {
            gameCpuMs += cpu;
            ++cpuSamples;
        }
        if (!bare)
            bare = std::make_unique<BareTracker>(world->layerCollisionMatrix());
        const b2World& game = world->impl().world;
        const auto& p = world->lastProfile();
        gameMs += ms;
        const BareTracker::StepTime step = bare->TrackAndStep(*world);
        bareMs += step.wallMs;
        bareCpuMs += step.cpuMs;
        b2StepMs += p.step;
        physicsMs += p.sync + p.step + p.writeBack + p.gather + p.deliver;
        bodies += game.GetBodyCount();
        for (const engine::BodyRecord* rec : world->impl().records) {
            const b2Body* b = rec->body;
            const bool live = b->IsEnabled() || rec->sensor;
            liveBodies += live ? 1 : 0;
            awake += live && b->IsAwake() && b->GetType() != b2_staticBody ? 1 : 0;
            sensors += rec->sensor ? 1 : 0;
        }
        sensorPairs += p.sensorPairs;
        bareAwake += bare->Awake();
        contacts += game.GetContactCount();
        bareBodies += bare->Bodies();
        bareContacts += bare->Contacts();
        ++samples;
    };
    options.onFrame = [&](engine::Engine& engine, double ms) {
        sample(ms, frameCpu.Take(engine));
        frameCpu.Mark(); // the bare world's own work stays out of the next frame's CPU time
    };
    PlayWithBare(state, options, dir, bare, [&](const sim::MatchResult& r) {
        wholeMean += r.frameMs.mean;
        p99 = std::max(p99, r.frameMs.p99);
    });
    const double n = static_cast<double>(std::max<int64_t>(samples, 1));
    const double it = static_cast<double>(state.iterations());
    state.counters["K"] = k;
    state.counters["bodies"] = bodies / n;
    state.counters["live_bodies"] = liveBodies / n;
    state.counters["awake"] = awake / n;
    state.counters["sensor_bodies"] = sensors / n;
    state.counters["sensor_pairs"] = sensorPairs / n; // touching pairs our layer found for them
    state.counters["bare_awake"] = bareAwake / n;
    state.counters["contacts"] = contacts / n;
    state.counters["bare_bodies"] = bareBodies / n; // equal to live_bodies: the twin world is complete
    state.counters["bare_contacts"] = bareContacts / n;
    state.counters["ms_frame"] = gameMs / n;
    state.counters["ms_frame_cpu"] = gameCpuMs / std::max(cpuSamples, 1.0); // main-thread CPU time, same frames
    state.counters["ms_bare"] = bareMs / n;
    state.counters["ms_b2step"] = b2StepMs / n;   // Box2D's step inside our frame
    state.counters["ms_physics"] = physicsMs / n; // our physics layer: sync, step, write-back, contacts
    state.counters["ms_bare_cpu"] = bareCpuMs / n;
    state.counters["ratio"] = gameMs / bareMs;
    state.counters["ratio_cpu"] = (gameCpuMs / std::max(cpuSamples, 1.0)) / std::max(bareCpuMs / n, 1e-9);
    state.counters["ratio_b2step"] = gameMs / b2StepMs;
    state.counters["match_frame_mean_ms"] = wholeMean / it;
    state.counters["match_frame_p99_ms"] = p99;
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_Population)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(32)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

/// The bare floor over whole matches, measured apart from the game's frames. Each seed (1–3, as BM_Scaling plays
/// them) is played twice, the same match both times (same seed, same first launch):
///   - the frame pass times the game's frames of play (the clock running) with nothing between them, wall and
///     main-thread CPU time: frame_mean_ms, frame_cpu_mean_ms, and the game world's own Box2D step inside them;
///   - the floor pass leaves the game's frames untimed and, after each, brings a bare world of the game's live
///     bodies level with the game's (BareTracker, as in BM_Population, without its pair search by hand) and times
///     its one step: floor_mean_ms, floor_cpu_mean_ms. Nothing the floor's Box2D does is left out of that time:
///     the pairs for bodies added, refiltered or moved by hand are found by the timed step itself. What is not
///     timed is the game's frame and the tracking (setting velocities, adding and removing bodies), which are
///     its inputs, not Box2D's work; they still run between the floor's steps, as an ideal game's other work
///     would, since the floor's world follows the game's as it plays.
/// ratio_cpu (and ratio, in wall time) = frame ÷ floor; across K it tells whether the frame follows the floor.
void BM_Floor(benchmark::State& state)
{
    const double k = static_cast<double>(state.range(0));
    DataDir dir("floor");
    bool floorPass = false;
    double frameMs = 0, frameCpuMs = 0, b2StepMs = 0, floorMs = 0, floorCpuMs = 0, contacts = 0;
    double frames = 0, cpuFrames = 0, floorSteps = 0;
    std::unique_ptr<BareTracker> bare;
    FrameCpu frameCpu;
    sim::SimOptions options = MatchOptions(dir, k);
    options.onFrame = [&](engine::Engine& engine, double ms) {
        const double cpu = frameCpu.Take(engine);
        if (engine::PhysicsWorld2D* world = WorldInPlay(); world && floorPass) {
            if (!bare)
                bare = std::make_unique<BareTracker>(world->layerCollisionMatrix());
            bare->Track(world->impl(), 1.0f / 30, false);
            const BareTracker::StepTime step = bare->Step(*world);
            floorMs += step.wallMs;
            floorCpuMs += step.cpuMs;
            contacts += bare->Contacts();
            ++floorSteps;
        } else if (world) {
            frameMs += ms;
            b2StepMs += world->lastProfile().step;
            ++frames;
            if (cpu >= 0) {
                frameCpuMs += cpu;
                ++cpuFrames;
            }
        }
        frameCpu.Mark();
    };
    sim::MatchRunner runner(options);
    uint64_t seed = 1;
    for (auto _ : state) {
        double wall = 0;
        for (bool pass : {false, true}) {
            floorPass = pass;
            dir.Renew();
            bare.reset();
            sim::MatchResult r = runner.PlayMatch(seed);
            bare.reset();
            if (!r.failure.empty())
                state.SkipWithError(r.failure.c_str());
            wall += r.wallSeconds;
        }
        ++seed;
        state.SetIterationTime(wall);
    }
    const double n = std::max(frames, 1.0), f = std::max(floorSteps, 1.0);
    state.counters["K"] = k;
    state.counters["frame_mean_ms"] = frameMs / n;
    state.counters["frame_cpu_mean_ms"] = frameCpuMs / std::max(cpuFrames, 1.0);
    state.counters["b2step_mean_ms"] = b2StepMs / n; // Box2D's step inside the game's frame
    state.counters["floor_mean_ms"] = floorMs / f;
    state.counters["floor_cpu_mean_ms"] = floorCpuMs / f;
    state.counters["ratio"] = (frameMs / n) / std::max(floorMs / f, 1e-9);
    state.counters["ratio_cpu"] = (frameCpuMs / std::max(cpuFrames, 1.0)) / std::max(floorCpuMs / f, 1e-9);
    state.counters["bare_contacts"] = contacts / f;
    state.counters["frames"] = frames; // frames of play in the frame passes; equal to floor_steps: the same matches
    state.counters["floor_steps"] = floorSteps;
}
BENCHMARK(BM_Floor)->Arg(1)->Arg(2)->Arg(8)->Arg(32)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

/// Whole matches at K times the default neutrals: does the frame follow the live world (which stops growing
/// once the map is full) or everything created? Worst frame counted from the first second of play on, when
/// the start-up (map, navigation, the first neutrals) is over.
void BM_Scaling(benchmark::State& state)
{
    const double k = static_cast<double>(state.range(0));
    DataDir dir("scaling");
    std::vector<double> ms;
    double worstAfterStart = 0, startMax = 0, worstCpuAfterStart = 0, worstAt = 0, gameOverMs = 0;
    // From 60 s of play on:
    double lateFrames = 0, lateMs = 0, lateBodies = 0, lateDynamic = 0, lateContacts = 0, lateB2 = 0, latePhysics = 0;
    double lateCpuMs = 0, lateCpuFrames = 0;
    std::vector<double> cpuMs; // main-thread CPU time of the frames of play: a frame far longer in wall time
                               // than in CPU time waited, for the disk or for a core
    FrameCpu frameClock;
    sim::SimOptions options = MatchOptions(dir, k);
    options.onFrame = [&](engine::Engine& engine, double frameMs) {
        const double frameCpu = frameClock.Sample(engine);
        ms.push_back(frameMs);
        if (frameCpu >= 0)
            cpuMs.push_back(frameCpu);
        game::TimerManager* timer = game::TimerManager::Instance();
        if (engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::Current();
            world && timer && timer->GetPlayedTime() >= 60.0f) {
            // The live world late in the match, where its frames cost most: bodies in the physics records
            // (the reserve is not), the crowds' bodies (members and leaders, the dynamic ones) and Box2D's
            // contacts. Only counts kept at hand: walking thousands of bodies between frames pushed the next
            // frame's data out of the caches and made it a quarter slower.
            ++lateFrames;
            lateMs += frameMs;
            if (frameCpu >= 0) {
                lateCpuMs += frameCpu;
                ++lateCpuFrames;
            }
            lateBodies += static_cast<double>(world->impl().records.size());
            if (const game::MinionManager* crowds = game::MinionManager::Instance())
                for (int team = 1; team <= crowds->GetNbTeam(); ++team)
                    lateDynamic += static_cast<double>(crowds->GetMinionsDatas(team).size()) + 1;
            lateContacts += world->impl().world.GetContactCount();
            const auto& p = world->lastProfile();
            lateB2 += p.step;
            latePhysics += p.sync + p.step + p.writeBack + p.gather + p.deliver;
        }
        if (timer && timer->GetPlayedTime() >= 1.0f) {
            if (frameMs > worstAfterStart) {
                worstAfterStart = frameMs;
                worstAt = timer->GetPlayedTime();
            }
            worstCpuAfterStart = std::max(worstCpuAfterStart, frameCpu);
        } else {
            startMax = std::max(startMax, frameMs);
        }
        game::GameManager* match = game::GameManager::Instance();
        if (match && match->IsGameOver() && gameOverMs == 0)
            gameOverMs = frameMs; // the frame the match ends in: results, records and saves
    };
    sim::MatchRunner runner(options);
    uint64_t seed = 1;
    double mean = 0, p99 = 0, bodies = 0, wall = 0, played = 0, cpuMean = 0, cpuP99 = 0;
    for (auto _ : state) {
        dir.Renew();
        ms.clear();
        cpuMs.clear();
        sim::MatchResult r = runner.PlayMatch(seed++);
        const Spread cpu = Summary(cpuMs);
        cpuMean += cpu.mean;
        cpuP99 = std::max(cpuP99, cpu.p99);
        if (!r.failure.empty())
            state.SkipWithError(r.failure.c_str());
        mean += r.frameMs.mean;
        p99 = std::max(p99, r.frameMs.p99);
        bodies += r.bodies;
        wall += r.wallSeconds;
        played += r.duration;
        state.SetIterationTime(r.wallSeconds);
    }
    const double it = static_cast<double>(state.iterations());
    state.counters["K"] = k;
    state.counters["frame_mean_ms"] = mean / it;
    state.counters["frame_cpu_mean_ms"] = cpuMean / it; // main-thread CPU time, beside the wall time above
    state.counters["frame_p99_ms"] = p99;
    state.counters["frame_cpu_p99_ms"] = cpuP99; // the worst match's, as frame_p99_ms
    state.counters["frame_max_after_1s_ms"] = worstAfterStart;
    state.counters["frame_max_first_1s_ms"] = startMax;
    state.counters["frame_max_after_1s_cpu_ms"] = worstCpuAfterStart;
    state.counters["frame_max_after_1s_at_s"] = worstAt;
    state.counters["frame_game_over_ms"] = gameOverMs;
    state.counters["bodies_created"] = bodies / it;
    const double late = std::max(lateFrames, 1.0);
    state.counters["late_frame_mean_ms"] = lateMs / late;
    state.counters["late_frame_cpu_mean_ms"] = lateCpuMs / std::max(lateCpuFrames, 1.0);
    state.counters["late_live_bodies"] = lateBodies / late;
    state.counters["late_crowd_bodies"] = lateDynamic / late; // members and leaders
    state.counters["late_contacts"] = lateContacts / late;
    state.counters["late_ms_b2step"] = lateB2 / late;       // Box2D's step inside those frames
    state.counters["late_ms_physics"] = latePhysics / late; // our physics layer, Box2D's step included
    state.counters["x_realtime"] = played / wall;
}
BENCHMARK(BM_Scaling)->RangeMultiplier(2)->Range(1, 32)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
