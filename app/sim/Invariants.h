#pragma once
// Checks the crowd's book-keeping in a headless match. The first broken rule is reported with the frame it
// broke in. The rules that read only the registry (team sizes, the ranking) are cheap and run every frame; those
// that walk every body of the scene (memberships, where bodies come from, bodies off the map or in a building)
// run in full checks, which the runner makes every frame or every few (--check-every).

#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Scene;
}
namespace game {
struct MapData;
}

namespace sim {

struct InvariantFailure {
    int64_t frame = 0;
    std::string rule;
};

/// A map's buildings by grid cell: MapData::InsideBuilding's answers, looking at a few buildings instead of all.
class BuildingGrid {
public:
    /// Sorts map's buildings, grown by margin, into cells; the map must stay until the next Build.
    void Build(const game::MapData& map, float margin);
    bool Inside(engine::Vec2 p) const;

private:
    size_t Column(float x) const;
    size_t Row(float y) const;

    const game::MapData* _data = nullptr;
    float _margin = 0;
    engine::Vec2 _origin;
    int _columns = 0, _rows = 0;
    std::vector<std::vector<size_t>> _cells; // building indices per cell
};

class InvariantChecker {
public:
    /// Checks one frame of the active scene; returns the first rule broken, if any. dt is the frame's length;
    /// without full, only the registry's rules run, and the time counts toward the next full check's.
    std::optional<InvariantFailure> Check(engine::Scene& scene, int64_t frame, float dt, bool full = true);
    /// Bodies (crowd members, neutrals and leaders) found by the last check.
    int Bodies() const { return _lastBodies; }
    void Reset();

private:
    /// Rules 3 and 4: team sizes and the ranking.
    std::optional<InvariantFailure> CheckRegistry(int64_t frame) const;

    int _lastBodies = -1;
    int _lastCreated = -1;
    float _sinceFull = 0; // seconds of the frames checked without a full check since the last one
    std::unordered_map<const void*, float> _outsideFor; // seconds a body has spent off the map or in a building
    BuildingGrid _buildings;                            // of the map being checked
    /// Whether each concrete component type seen is a body: one cast per type rather than per component.
    std::unordered_map<const std::type_info*, bool> _isBody;
};

} // namespace sim
