/*
 * Answers path and point queries through one Detour query object bound to the current mesh. A
 * finished rescan is not pushed in; the methods that need the mesh call AdoptFinishedBuild first,
 * so the swap happens at the start of a call and never during a search. Queued requests wait in id
 * order until Update passes them to FindPath. Points are snapped onto the mesh by Query::Nearest
 * before anything else is asked of Detour, and plane y travels as Detour's z.
 */
#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshImpl.h"

namespace engine {
namespace {

// Size of the polygon buffer for one path. A route crossing more polygons is cut short before its
// end polygon, and FindPath then reports Unreachable.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
constexpr float kVerticalExtent = 4.0f; // the ground is flat at y = 0; this only has to reach it

// Detour draws random numbers through a plain function pointer; the stream of the current call sits here.
thread_local RandomStream* tRandom = nullptr;
float DrawRandom() { return tRandom ? tRandom->Value() : 0.0f; }

// Sets the stream for one Detour call and clears it on every way out, so the pointer cannot
// outlive the caller's stream. Scopes must not be nested on a thread, as the inner one would clear
// the outer one's stream.
struct RandomScope {
    explicit RandomScope(RandomStream& r) { tRandom = &r; }
    ~RandomScope() { tRandom = nullptr; }
};

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

const char* ToString(NavPathStatus status)
{
    // There is no default case, so compilers can warn when a new status lacks a text; a value
    // outside the enum falls through to "unknown".
    switch (status) {
    case NavPathStatus::Ok:
        return "ok";
    case NavPathStatus::NoMesh:
        return "no navigation mesh";
    case NavPathStatus::StartOffMesh:
        return "start is off the walkable area";
    case NavPathStatus::EndOffMesh:
        return "end is off the walkable area";
    case NavPathStatus::Unreachable:
        return "end is not reachable from start";
    case NavPathStatus::InvalidInput:
        return "non-finite coordinates";
    }
    return "unknown";
}

// Bundles what a search needs. The Detour query keeps a raw pointer into the mesh, so mesh is held
// here as well. The two buffers are reused by every search, so results must be copied out before
// the next one.
struct NavWorld::Query {
    std::shared_ptr<const NavMesh> mesh;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> corners = std::vector<float>(kMaxCorners * 3);

    ~Query()
    {
        // The destructor body runs before the members are destroyed, so the query is freed while
        // its mesh still exists.
        if (query)
            dtFreeNavMeshQuery(query);
    }

    /// The polygon under or nearest to p, and the point on it, when it lies within snap of p in the plane.
    dtPolyRef Nearest(Vec2 p, float snap, float* onMesh) const
    {
        const float pos[3] = {p.x, 0.0f, p.y};
        const float extents[3] = {snap, kVerticalExtent, snap};
        dtPolyRef ref = 0;
        // Finding nothing in the search box counts as success with reference 0, so both have to be
        // tested. onMesh is meaningful only when a nonzero reference is returned.
        if (dtStatusFailed(query->findNearestPoly(pos, extents, &filter, &ref, onMesh)) || ref == 0)
            return 0;
        // Detour searches a box, so its answer can lie beyond the snap circle. With snap 2, an
        // offset of (1.8, 1.8) gives 6.48 against 4 and is rejected.
        float dx = onMesh[0] - p.x, dz = onMesh[2] - p.y;
        return dx * dx + dz * dz <= snap * snap ? ref : 0;
    }
};

NavWorld::NavWorld(NavQuerySettings settings) : _settings(settings)
{
    // A limit of 0 would leave the queue waiting forever, so at least one request is served per
    // Update.
    _settings.maxRequestsPerFrame = std::max(1, _settings.maxRequestsPerFrame);
    _settings.snapDistance = std::isfinite(_settings.snapDistance) ? std::max(0.01f, _settings.snapDistance) : 2.0f;
}

// Defined here because destroying _query needs the complete Query type, which the header only
// declares.
NavWorld::~NavWorld() = default;

NavBuild NavWorld::Rescan(JobSystem& jobs, NavMapDesc map, NavBuildSettings settings)
{
    // Only the handle stored here is polled for adoption, so overwriting it is what discards the
    // result of an older build.
    _pending = NavMeshBuilder::BuildAsync(jobs, std::move(map), settings);
    return _pending;
}

void NavWorld::AdoptFinishedBuild()
{
    if (!_pending.IsValid() || !_pending.IsDone())
        return;
    // A failed build yields a null mesh, which makes SetMesh clear the old one.
    SetMesh(_pending.Result());
    if (!_pending.Succeeded())
        Log::Warning("[NavWorld] The map's navigation mesh could not be built (" + _pending.Error() +
                     "); path requests will fail until a rescan succeeds");
    // Cleared last, after the error text has been read, so that the same build is not adopted
    // again on the next call.
    _pending = NavBuild();
}

// Drops the old query first, so every early return leaves the world without a mesh. A pending
// build is not cancelled and will replace the mesh set here once it finishes.
void NavWorld::SetMesh(std::shared_ptr<const NavMesh> mesh)
{
    _query.reset();
    if (!mesh)
        return;
    auto query = std::make_unique<Query>();
    query->mesh = std::move(mesh);
    query->query = dtAllocNavMeshQuery();
    // One search node per polygon means a search never runs out of nodes before it has seen the whole mesh.
    int nodes = std::clamp(query->mesh->PolygonCount() + 1, 256, 65535);
    if (!query->query || dtStatusFailed(query->query->init(query->mesh->GetImpl().mesh, nodes))) {
        Log::Error("[NavWorld] Could not create a navigation query; path requests will fail");
        return;
    }
    // The same bit as kWalkableFlag in the builder; the two must change together or no polygon
    // will match.
    query->filter.setIncludeFlags(1);
    query->filter.setExcludeFlags(0);
    _query = std::move(query);
}

bool NavWorld::HasMesh()
{
    AdoptFinishedBuild();
    return _query != nullptr;
}

std::shared_ptr<const NavMesh> NavWorld::CurrentMesh()
{
    AdoptFinishedBuild();
    return _query ? _query->mesh : nullptr;
}

NavRequestId NavWorld::RequestPath(Vec2 start, Vec2 end, NavPathCallback callback)
{
    // Ids only grow and requests are appended, so the queue stays sorted by id. Update depends on
    // that order.
    NavRequestId id = _nextId++;
    _requests.push_back({id, start, end, std::move(callback)});
    return id;
}

bool NavWorld::Cancel(NavRequestId id)
{
    // A request leaves the queue before it is answered, so cancelling it from its own callback
    // returns false.
    auto it = std::find_if(_requests.begin(), _requests.end(), [id](const Request& r) { return r.id == id; });
    if (it == _requests.end())
        return false;
    _requests.erase(it);
    return true;
}

void NavWorld::Update()
{
    AdoptFinishedBuild();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    // If ids 5 and 6 are queued, this is 7; a request added by the callback of 5 gets id 7 and
    // stops the loop when it reaches the front.
    const NavRequestId firstLater = _nextId; // requests made by callbacks below wait for the next frame
    int served = 0;
    while (!_requests.empty() && _requests.front().id < firstLater && served < _settings.maxRequestsPerFrame) {
        // The time cap applies only after the first answer, so even a tiny cap lets the queue move
        // on each frame.
        if (_settings.maxMicrosecondsPerFrame > 0 && served > 0 &&
            Clock::now() - begin >= std::chrono::microseconds(_settings.maxMicrosecondsPerFrame))
            break;
        // Moved out and popped before the callback runs, because the callback may add or erase
        // requests and invalidate references into the deque.
        Request request = std::move(_requests.front());
        _requests.pop_front();
        NavPathResult result = FindPath(request.start, request.end);
        ++served;
        if (request.callback)
            request.callback(result);
    }
}

NavPathResult NavWorld::FindPath(Vec2 start, Vec2 end)
{
    AdoptFinishedBuild();
    NavPathResult result;
    if (!Finite(start) || !Finite(end)) {
        result.status = NavPathStatus::InvalidInput;
        return result;
    }
    if (!_query) {
        result.status = NavPathStatus::NoMesh;
        return result;
    }
    Query& q = *_query;
    float from[3], to[3];
    dtPolyRef startRef = q.Nearest(start, _settings.snapDistance, from);
    if (!startRef) {
        result.status = NavPathStatus::StartOffMesh;
        return result;
    }
    dtPolyRef endRef = q.Nearest(end, _settings.snapDistance, to);
    if (!endRef) {
        result.status = NavPathStatus::EndOffMesh;
        return result;
    }
    // A count of 0 is tested before the last polygon is read, which keeps the index from becoming
    // -1.
    int polyCount = 0;
    dtStatus status =
        q.query->findPath(startRef, endRef, from, to, &q.filter, q.polys.data(), &polyCount, kMaxPathPolys);
    // Detour answers an unreachable end with a partial path to the closest polygon it could reach.
    if (dtStatusFailed(status) || polyCount == 0 || q.polys[polyCount - 1] != endRef) {
        result.status = NavPathStatus::Unreachable;
        return result;
    }
    int cornerCount = 0;
    // Pulls the polygon corridor tight into corner points, running from the snapped start toward
    // the snapped end.
    status = q.query->findStraightPath(from, to, q.polys.data(), polyCount, q.corners.data(), nullptr, nullptr,
                                       &cornerCount, kMaxCorners);
    if (dtStatusFailed(status) || cornerCount == 0) {
        result.status = NavPathStatus::Unreachable;
        return result;
    }
    result.corners.reserve(cornerCount);
    for (int i = 0; i < cornerCount; ++i)
        result.corners.push_back({q.corners[i * 3], q.corners[i * 3 + 2]});
    result.status = NavPathStatus::Ok;
    return result;
}

bool NavWorld::ClosestPoint(Vec2 point, Vec2& out, float radius)
{
    AdoptFinishedBuild();
    if (!_query || !Finite(point) || !std::isfinite(radius))
        return false;
    float onMesh[3];
    if (!_query->Nearest(point, radius > 0 ? radius : _settings.snapDistance, onMesh))
        return false;
    // Written only on success; a false return leaves out as the caller had it.
    out = {onMesh[0], onMesh[2]};
    return true;
}

bool NavWorld::RandomPoint(RandomStream& random, Vec2& out)
{
    AdoptFinishedBuild();
    if (!_query)
        return false;
    RandomScope scope(random);
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(_query->query->findRandomPoint(&_query->filter, DrawRandom, &ref, pt)) || ref == 0)
        return false;
    out = {pt[0], pt[2]};
    return true;
}

bool NavWorld::RandomReachablePoint(Vec2 from, float radius, RandomStream& random, Vec2& out)
{
    AdoptFinishedBuild();
    // These checks and the snap below come before any draw, so a call that fails there does not
    // advance random.
    if (!_query || !Finite(from) || !std::isfinite(radius) || radius <= 0.0f)
        return false;
    float center[3];
    dtPolyRef startRef = _query->Nearest(from, _settings.snapDistance, center);
    if (!startRef)
        return false;
    RandomScope scope(random);
    dtPolyRef ref = 0;
    float pt[3];
    // The search spreads from startRef through linked polygons, which is why the result is
    // connected to it. The circle selects polygons rather than clipping them, so the point can lie
    // somewhat outside radius.
    if (dtStatusFailed(_query->query->findRandomPointAroundCircle(startRef, center, radius, &_query->filter, DrawRandom,
                                                                  &ref, pt)) ||
        ref == 0)
        return false;
    out = {pt[0], pt[2]};
    return true;
}

} // namespace engine
