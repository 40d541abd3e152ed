#pragma once
// Private to engine/physics: a uniform grid over the colliders of the dynamic bodies, built once per step, in
// which the world looks up what the triggers of its sensor bodies touch (see BodyRecord::sensor). Box2D's
// tree finds the same pairs, but only after moving each sensor's proxy and solving each sensor's island.

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

class Collider2D;

class SensorBroadPhase {
public:
    struct Target {
        Collider2D* collider;
        const b2Fixture* fixture;
        b2AABB box;
        int layer;
    };

    /// Forgets the last step's targets.
    void Clear() { _targets.clear(); }
    void Add(const Target& target) { _targets.push_back(target); }
    /// Sorts the targets added since Clear into cells of about cellSize units (larger when they spread far).
    void Build(float cellSize);
    bool empty() const { return _targets.empty(); }

    /// Calls fn(const Target&) once for each target whose box overlaps box; the order follows the cells and, in
    /// a cell, the order of Add, so it is the same in every run.
    template <typename F>
    void Query(const b2AABB& box, F&& fn)
    {
        if (_targets.empty())
            return;
        int x0, y0, x1, y1;
        CellRange(box, x0, y0, x1, y1);
        if (x0 > x1 || y0 > y1)
            return;
        if (++_stamp == 0) { // wrapped: every target's mark is stale
            std::fill(_seen.begin(), _seen.end(), 0u);
            _stamp = 1;
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(_columns) + static_cast<size_t>(x);
                for (uint32_t k = _cellStart[cell]; k < _cellStart[cell + 1]; ++k) {
                    const uint32_t t = _entries[k];
                    if (_seen[t] == _stamp)
                        continue;
                    _seen[t] = _stamp;
                    if (b2TestOverlap(_targets[t].box, box))
                        fn(static_cast<const Target&>(_targets[t]));
                }
            }
    }

private:
    /// Cells covered by box, clamped to the grid; an empty range when it lies outside.
    void CellRange(const b2AABB& box, int& x0, int& y0, int& x1, int& y1) const;

    std::vector<Target> _targets;
    std::vector<uint32_t> _cellStart; // per cell, where its entries start in _entries (one past: the next's)
    std::vector<uint32_t> _entries;   // target indices, by cell
    std::vector<uint32_t> _cursor;    // per cell, entries written so far while building
    std::vector<uint32_t> _seen;      // per target, the query that last reported it
    uint32_t _stamp = 0;
    b2Vec2 _origin{0, 0};
    float _inverseCell = 1;
    int _columns = 0, _rows = 0;
};

} // namespace engine
