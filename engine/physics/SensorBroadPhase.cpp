/*
 * Lays the targets' boxes out in a uniform grid held in flat arrays: _entries lists target indices
 * cell by cell, and _cellStart tells where each cell's run begins. Build has to run after the last
 * Add and before the first Query, since it also sizes the per-target marks that Query uses to
 * report a target once.
 */
#include "engine/physics/SensorBroadPhase.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kMaxCellsPerSide = 512; // a wider spread gets larger cells rather than a huge table

} // namespace

// A box wholly outside comes out with start above end: with 4 columns, one to the left gives 0 to
// -1, one to the right 4 to 3.
void SensorBroadPhase::CellRange(const b2AABB& box, int& x0, int& y0, int& x1, int& y1) const
{
    // Truncation is flooring for the non-negative offsets inside the grid; below it, -1 marks "before".
    auto cell = [&](float v, float origin, int count) {
        const float c = (v - origin) * _inverseCell;
        // Compared as a float before the cast, because a far-off coordinate may not fit an int.
        return c < 0 ? -1 : c >= static_cast<float>(count) ? count : static_cast<int>(c);
    };
    x0 = std::max(cell(box.lowerBound.x, _origin.x, _columns), 0);
    y0 = std::max(cell(box.lowerBound.y, _origin.y, _rows), 0);
    x1 = std::min(cell(box.upperBound.x, _origin.x, _columns), _columns - 1);
    y1 = std::min(cell(box.upperBound.y, _origin.y, _rows), _rows - 1);
}

void SensorBroadPhase::Build(float cellSize)
{
    _seen.assign(_targets.size(), 0u);
    // Query raises the stamp before comparing, so its first value is 1 and the zeroed marks read
    // as not seen.
    _stamp = 0;
    if (_targets.empty()) {
        _columns = _rows = 0;
        return;
    }
    b2AABB bounds = _targets.front().box;
    for (const Target& t : _targets)
        bounds.Combine(t.box);
    const b2Vec2 extent = bounds.upperBound - bounds.lowerBound;
    // A spread of 5120 units with cells of 2 gets cells of 10. The last term keeps the division
    // below finite when the other sizes are zero.
    cellSize = std::max({cellSize, extent.x / kMaxCellsPerSide, extent.y / kMaxCellsPerSide, 1e-3f});
    _inverseCell = 1.0f / cellSize;
    _origin = bounds.lowerBound;
    // The extra cell holds the far edge: an extent of 10 with cells of 5 makes 3 columns, and x =
    // 10 falls in the third.
    _columns = std::max(1, static_cast<int>(std::floor(extent.x * _inverseCell)) + 1);
    _rows = std::max(1, static_cast<int>(std::floor(extent.y * _inverseCell)) + 1);

    // Counting sort of (cell, target) entries: a target lands in every cell its box covers.
    const size_t cells = static_cast<size_t>(_columns) * static_cast<size_t>(_rows);
    _cellStart.assign(cells + 1, 0u);
    auto each = [&](auto&& fn) {
        for (uint32_t t = 0; t < _targets.size(); ++t) {
            int x0, y0, x1, y1;
            CellRange(_targets[t].box, x0, y0, x1, y1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    fn(static_cast<size_t>(y) * static_cast<size_t>(_columns) + static_cast<size_t>(x), t);
        }
    };
    // Counts go one slot up so that the running sum turns them into starts: counts 2, 0, 1 are
    // stored as 0, 2, 0, 1 and become 0, 2, 2, 3.
    each([&](size_t cell, uint32_t) { ++_cellStart[cell + 1]; });
    for (size_t c = 0; c < cells; ++c)
        _cellStart[c + 1] += _cellStart[c];
    _entries.resize(_cellStart[cells]);
    _cursor.assign(cells, 0u);
    each([&](size_t cell, uint32_t t) { _entries[_cellStart[cell] + _cursor[cell]++] = t; });
}

} // namespace engine
