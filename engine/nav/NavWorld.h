#pragma once
// The navigation service of one scene: owns the current mesh and answers path and point queries on it.
// Main thread only. Asynchronous path requests are answered on the main thread, from Update(), within a
// per-frame budget: a request costs tens of microseconds, and serving them in order and by count keeps a
// seeded headless match deterministic, which answers from worker threads would not.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/nav/NavBuild.h"
#include "engine/nav/NavTypes.h"

namespace engine {

class JobSystem;
class NavMesh;
class RandomStream;

struct NavQuerySettings {
    float snapDistance = 2.0f;       // how far (plane units) a start or end may lie from walkable ground; more
                                     // than the clearance the mesh keeps from walls, so points beside them snap
    int maxRequestsPerFrame = 32;    // requests answered per Update(); at least one
    int maxMicrosecondsPerFrame = 0; // 0 = no time cap; a cap makes answers depend on machine speed
};

using NavRequestId = uint64_t;
using NavPathCallback = std::function<void(const NavPathResult&)>;

class NavWorld {
public:
    explicit NavWorld(NavQuerySettings settings = {});
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    /// Starts building a mesh for a newly loaded map on jobs. Poll the returned handle; the mesh in use stays
    /// until the build is done, then the new one replaces it (a failed build leaves no mesh: the old one
    /// belongs to another map). A newer Rescan supersedes one still running.
    NavBuild Rescan(JobSystem& jobs, NavMapDesc map, NavBuildSettings settings = {});
    /// Installs a mesh built elsewhere (tools, tests), or null to clear it.
    void SetMesh(std::shared_ptr<const NavMesh> mesh);
    bool HasMesh();
    /// The mesh in use, or null (adopts a finished build first, as HasMesh does).
    std::shared_ptr<const NavMesh> CurrentMesh();

    /// Queues a path request; the callback runs later from Update(), never from inside this call. Returns an
    /// id for Cancel, never 0.
    NavRequestId RequestPath(Vec2 start, Vec2 end, NavPathCallback callback);
    /// Drops a queued request; its callback will not run. False when it was already answered or unknown.
    bool Cancel(NavRequestId id);
    /// Called once per frame: answers queued requests, oldest first, within the budget. Callbacks may queue
    /// or cancel requests; those queued now wait for the next frame.
    void Update();
    int PendingRequests() const { return static_cast<int>(_requests.size()); }

    /// Answers at once; for tools and tests.
    NavPathResult FindPath(Vec2 start, Vec2 end);
    /// The nearest walkable point within radius of point in the plane; within the snap distance when radius is
    /// 0 or less.
    bool ClosestPoint(Vec2 point, Vec2& out, float radius = 0);
    /// A walkable point anywhere on the mesh, area-weighted, drawn from random.
    bool RandomPoint(RandomStream& random, Vec2& out);
    /// A walkable point connected to from, roughly within radius of it, drawn from random.
    bool RandomReachablePoint(Vec2 from, float radius, RandomStream& random, Vec2& out);

private:
    struct Query;
    struct Request {
        NavRequestId id;
        Vec2 start, end;
        NavPathCallback callback;
    };
    void AdoptFinishedBuild();

    NavQuerySettings _settings;
    std::unique_ptr<Query> _query;
    NavBuild _pending;
    std::deque<Request> _requests;
    NavRequestId _nextId = 1;
};

} // namespace engine
