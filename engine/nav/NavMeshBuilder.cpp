/*
 * Runs Recast's voxel pipeline on the calling thread and packs the outcome into a single-tile
 * Detour mesh. Build checks its input, then sends the ground through a fixed chain of heightfield,
 * compact heightfield, regions, contours, polygons and detail mesh; each stage reads what an
 * earlier one left, so the steps cannot be reordered. Every failure leaves through Fail, which
 * logs the reason and yields null. BuildAsync wraps the same call in a job and puts mesh, error
 * and progress into a state shared with the returned handle.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "Recast.h"
#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshImpl.h"

namespace engine {
namespace {

// Every walkable polygon carries this flag; the query filter includes only it.
constexpr unsigned short kWalkableFlag = 1;
// Ground sits at y = 0; the heightfield spans a little above and below so marking volumes cover it.
constexpr float kGroundMinY = -1.0f;
// Both limits serve twice, as the vertical bounds of the heightfield and as the height range in
// which MarkFootprint clears cells, so the ground at 0 must stay between them.
constexpr float kGroundMaxY = 2.0f;

// Recast reports its own failures through the context; they go to the engine log next to ours.
class RecastLog : public rcContext {
public:
    // True switches logging on; with it off, rcContext would not pass messages to doLog.
    RecastLog() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override
    {
        if (category == RC_LOG_PROGRESS)
            return;
        // The length is clamped first because a negative int cast to size_t would ask for an
        // enormous string.
        std::string text = "[NavMeshBuilder] Recast: " + std::string(msg, static_cast<size_t>(std::max(len, 0)));
        if (category == RC_LOG_ERROR)
            Log::Error(text);
        else
            Log::Warning(text);
    }
};

// Recast objects must go back through Recast's own free functions. These deleters let unique_ptr
// do that, so each early return in Build releases whatever stages were finished by then.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Tests only the point count and the coordinates. Convexity is the caller's duty, as the marking
// step treats the outline as convex.
bool UsableOutline(const std::vector<Vec2>& outline)
{
    if (outline.size() < 3)
        return false;
    for (Vec2 p : outline)
        if (!Finite(p))
            return false;
    return true;
}

// Zero is allowed for the radius, climb, region size, edge length and simplification error, but
// not for the cell sizes, which Build divides by. A NaN fails every comparison here and is refused
// too.
bool SettingsValid(const NavBuildSettings& s)
{
    auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    return positive(s.cellSize) && positive(s.cellHeight) && positive(s.agentHeight) && s.agentRadius >= 0.0f &&
           std::isfinite(s.agentRadius) && s.agentMaxClimb >= 0.0f && std::isfinite(s.agentMaxClimb) &&
           s.minRegionSize >= 0.0f && s.maxEdgeLength >= 0.0f && s.maxSimplificationError >= 0.0f && s.maxCells > 0;
}

// Turns the cells under a convex outline into unwalkable ones. Plane y becomes Recast's z, and the
// vertex height is left at 0 because the vertical range is passed separately.
void MarkFootprint(rcContext& ctx, const std::vector<Vec2>& outline, rcCompactHeightfield& chf)
{
    std::vector<float> verts;
    verts.reserve(outline.size() * 3);
    for (Vec2 p : outline) {
        verts.push_back(p.x);
        verts.push_back(0.0f);
        verts.push_back(p.y);
    }
    rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(outline.size()), kGroundMinY, kGroundMaxY, RC_NULL_AREA,
                         chf);
}

// Returns null so that a failing stage can log, fill the optional error and leave in one
// statement.
std::shared_ptr<const NavMesh> Fail(const std::string& why, std::string* error)
{
    Log::Error("[NavMeshBuilder] Build failed: " + why);
    if (error)
        *error = why;
    return nullptr;
}

} // namespace

// Rotates each corner offset about the origin, then moves it to the centre. With half extents (2,
// 1) and 90 degrees, the corner (2, 1) becomes (2*0 - 1*1, 2*1 + 1*0) = (-1, 2) relative to the
// centre.
NavObstacle NavObstacle::Box(Vec2 center, Vec2 halfExtents, float angleDegrees, float height)
{
    float c = std::cos(angleDegrees * kDeg2Rad), s = std::sin(angleDegrees * kDeg2Rad);
    NavObstacle box;
    box.height = height;
    const Vec2 corners[4] = {{-halfExtents.x, -halfExtents.y},
                             {halfExtents.x, -halfExtents.y},
                             {halfExtents.x, halfExtents.y},
                             {-halfExtents.x, halfExtents.y}};
    for (Vec2 k : corners)
        box.outline.push_back(center + Vec2{k.x * c - k.y * s, k.x * s + k.y * c});
    return box;
}

std::shared_ptr<const NavMesh> NavMeshBuilder::Build(const NavMapDesc& map, const NavBuildSettings& settings,
                                                     std::string* error, const ProgressFn& onProgress)
{
    auto progress = [&](float value) {
        if (onProgress)
            onProgress(value);
    };
    if (!SettingsValid(settings))
        return Fail("the build settings hold a zero, negative or non-finite size", error);
    // Finiteness is tested first because a NaN bound would make both <= comparisons false and slip
    // through.
    if (!Finite(map.boundsMin) || !Finite(map.boundsMax) || map.boundsMax.x <= map.boundsMin.x ||
        map.boundsMax.y <= map.boundsMin.y)
        return Fail("the map bounds are empty or not finite; boundsMax must exceed boundsMin on both axes", error);
    // Counted in double so that the product of a huge map cannot overflow an int. A 250x250 map
    // with cellSize 0.5 needs 500 * 500 = 250000 cells, well under the default limit of 16777216.
    double cellsX = std::ceil((map.boundsMax.x - map.boundsMin.x) / settings.cellSize);
    double cellsY = std::ceil((map.boundsMax.y - map.boundsMin.y) / settings.cellSize);
    if (cellsX * cellsY > settings.maxCells)
        return Fail("the map needs " + std::to_string(static_cast<long long>(cellsX * cellsY)) +
                        " cells, more than the limit of " + std::to_string(settings.maxCells) +
                        "; raise cellSize or maxCells",
                    error);

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = 45.0f;
    // Recast wants these in whole cells. Height rounds up and climb rounds down, so the grid never
    // grants the agent more than the settings do: with the defaults, 2.0 / 0.2 gives 10 cells and
    // 0.4 / 0.2 gives 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
    // Rounded up so that clearance is not lost to the grid. The defaults give (0.5 + 0.5) / 0.5 =
    // 2 cells.
    cfg.walkableRadius = static_cast<int>(std::ceil((settings.agentRadius + settings.maxSimplificationError) / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = settings.maxSimplificationError / cfg.cs;
    // An area, hence the division by the cell size squared: 4 square units at cellSize 0.5 are 4 /
    // 0.25 = 16 cells.
    cfg.minRegionArea = static_cast<int>(settings.minRegionSize / (cfg.cs * cfg.cs));
    // Counted in cells, so the ground it covers changes with cellSize; at 0.5 it is 400 * 0.25 =
    // 100 square units.
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // The ground is flat, but Debian's Recast 1.5.1 crashes building the detail mesh when sampling is off (0).
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    const float bmin[3] = {map.boundsMin.x, kGroundMinY, map.boundsMin.y};
    const float bmax[3] = {map.boundsMax.x, kGroundMaxY, map.boundsMax.y};
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    RecastLog ctx;
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("out of memory for a " + std::to_string(cfg.width) + "x" + std::to_string(cfg.height) +
                        " heightfield",
                    error);
    // The whole map is one rectangle at height 0, given as four corners and split into two
    // triangles along a diagonal.
    const float ground[12] = {map.boundsMin.x, 0, map.boundsMin.y, map.boundsMin.x, 0, map.boundsMax.y,
                              map.boundsMax.x, 0, map.boundsMax.y, map.boundsMax.x, 0, map.boundsMin.y};
    const int tris[6] = {0, 1, 2, 0, 2, 3};
    // Both triangles are declared walkable outright; the ground is level, so no slope test is run
    // to mark them.
    const unsigned char areas[2] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
    if (!rcRasterizeTriangles(&ctx, ground, 4, tris, areas, 2, *solid, cfg.walkableClimb))
        return Fail("the ground could not be rasterized", error);
    progress(0.15f);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return Fail("the compact heightfield could not be built", error);
    // The compact field now holds all that later stages read, so the larger structure is freed
    // early to keep peak memory down.
    solid.reset();
    progress(0.25f);

    // Footprints are cut before erosion so that the agent's radius is kept clear around them too.
    int skipped = 0;
    for (const NavObstacle& building : map.buildings) {
        // An unusable outline is counted and skipped rather than failing the build, which leaves
        // the ground under it walkable. One warning after both loops gives the total.
        if (!UsableOutline(building.outline)) {
            ++skipped;
            continue;
        }
        MarkFootprint(ctx, building.outline, *chf);
    }
    for (const std::vector<Vec2>& area : map.blocked) {
        if (!UsableOutline(area)) {
            ++skipped;
            continue;
        }
        MarkFootprint(ctx, area, *chf);
    }
    if (skipped > 0)
        Log::Warning("[NavMeshBuilder] Skipped " + std::to_string(skipped) +
                     " footprint(s) with fewer than 3 points or non-finite coordinates");
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return Fail("the walkable area could not be eroded", error);
    progress(0.35f);

    // The watershed partitioning in rcBuildRegions reads this field, so it must be computed first,
    // and after erosion so that it describes the final walkable area.
    if (!rcBuildDistanceField(&ctx, *chf))
        return Fail("the distance field could not be built", error);
    progress(0.5f);
    // The border size is 0 because a single tile has no neighbours to match edges with.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail("the regions could not be built", error);
    progress(0.65f);

    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours, RC_CONTOUR_TESS_WALL_EDGES))
        return Fail("the contours could not be built", error);
    progress(0.75f);

    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return Fail("the polygon mesh could not be built", error);
    contours.reset();
    progress(0.85f);

    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return Fail("the detail mesh could not be built", error);
    // Kept until now because the detail mesh samples its heights from the compact field.
    chf.reset();
    progress(0.92f);

    // Having no polygons is not an error to Recast, so it is caught here, where the reason can
    // still be named.
    if (poly->npolys == 0)
        return Fail("no walkable ground is left once buildings, blocked areas and the agent radius are cut out", error);
    // Detour indexes a tile's vertices with 16 bits, so a larger mesh is refused here with advice
    // the user can act on.
    if (poly->nverts >= 0xffff)
        return Fail("the mesh has " + std::to_string(poly->nverts) +
                        " vertices, more than one tile holds; "
                        "raise cellSize",
                    error);
    // Recast leaves the flags at zero, and a polygon with no flag set matches no query filter.
    // Without this loop every lookup in NavWorld would come back empty.
    for (int i = 0; i < poly->npolys; ++i)
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes the agent's sizes in world units, unlike the cell counts in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    // The polygon and detail arrays are copied into data, so both may be freed on return. The
    // buffer itself belongs to this function until init succeeds.
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return Fail("Detour refused the polygon mesh", error);

    auto impl = std::make_unique<NavMesh::Impl>();
    impl->mesh = dtAllocNavMesh();
    if (!impl->mesh) {
        dtFree(data);
        return Fail("out of memory for the navigation mesh", error);
    }
    // With DT_TILE_FREE_DATA the mesh takes over data on success and frees it along with the tile.
    dtStatus status = impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA);
    if (dtStatusFailed(status)) {
        dtFree(data); // init does not take ownership when it fails
        return Fail("Detour could not initialise the navigation mesh", error);
    }
    impl->polygonCount = poly->npolys;
    impl->boundsMin = map.boundsMin;
    impl->boundsMax = map.boundsMax;
    progress(1.0f);
    if (error)
        error->clear();
    // The constructor is private and open to this class as a friend, which make_shared is not,
    // hence the plain new.
    return std::shared_ptr<const NavMesh>(new NavMesh(std::move(impl)));
}

// The job holds its own reference to the state, so the build can finish even after every handle
// has been dropped.
NavBuild NavMeshBuilder::BuildAsync(JobSystem& jobs, NavMapDesc map, NavBuildSettings settings)
{
    auto state = std::make_shared<NavBuild::State>();
    JobHandle job = jobs.Schedule([state, map = std::move(map), settings] {
        std::string error;
        // The relaxed stores carry only the number. They do not publish mesh or error, which may
        // be read only after the job has completed.
        state->mesh =
            Build(map, settings, &error, [&](float p) { state->progress.store(p, std::memory_order_relaxed); });
        state->error = std::move(error);
        // A failed Build stops reporting at the stage it reached, so the value is brought to 1
        // here for either outcome.
        state->progress.store(1.0f, std::memory_order_relaxed);
    });
    return NavBuild(std::move(state), std::move(job));
}

} // namespace engine
