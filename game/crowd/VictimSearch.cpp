/*
 * Marks the cut-off members in two ways that share one anchor rule and one inclusive distance
 * test. Both searches first flag everyone a victim, then clear the flag of each member that a
 * stack-driven fill reaches from the anchor, so with no anchor the flags simply stay set. The
 * all-pairs search lists all neighbours before it fills, while the grid search finds them as it
 * goes, looking only in nearby cells. Distances are compared squared, and only the grid's cell
 * width needs a root.
 */
#include "game/crowd/VictimSearch.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace game {
namespace {

/// The member nearest the leader within the linking distance; the lowest index wins ties. -1 when none.
int FindAnchor(const std::vector<engine::Vec2>& positions, engine::Vec2 leader, float d2)
{
    int anchor = -1;
    float best = 0;
    for (size_t j = 0; j < positions.size(); ++j) {
        float s = (positions[j] - leader).SqrMagnitude();
        if (s <= d2 && (anchor < 0 || s < best)) {
            anchor = static_cast<int>(j);
            best = s;
        }
    }
    return anchor;
}

// Puts cx in the high 32 bits and cy in the low 32. The unsigned cast keeps a negative cy's sign
// bits out of cx's half, so cell (0, -1) gives 0x00000000FFFFFFFF.
int64_t CellKey(int cx, int cy) { return (static_cast<int64_t>(cx) << 32) ^ static_cast<uint32_t>(cy); }

} // namespace

void FindVictimsAllPairs(const std::vector<engine::Vec2>& positions, engine::Vec2 leader, float d2,
                         std::vector<uint8_t>& victims)
{
    const size_t n = positions.size();
    victims.assign(n, 1);
    std::vector<int32_t> neighbours;
    std::vector<int32_t> start(n), count(n);
    for (size_t j = 0; j < n; ++j) {
        int32_t c = 0;
        for (size_t k = 0; k < n; ++k)
            if (k != j && (positions[j] - positions[k]).SqrMagnitude() <= d2) {
                neighbours.push_back(static_cast<int32_t>(k));
                ++c;
            }
        // The neighbour lists lie end to end in one array. If member 0 has 2 neighbours and member
        // 1 has 3, the size is now 5 and member 1's slice starts at 5 - 3 = 2.
        start[j] = static_cast<int32_t>(neighbours.size()) - c;
        count[j] = c;
    }
    int anchor = FindAnchor(positions, leader, d2);
    if (anchor < 0)
        return;
    std::vector<uint8_t> treated(n, 0);
    std::vector<int32_t> stack{anchor};
    treated[static_cast<size_t>(anchor)] = 1;
    while (!stack.empty()) {
        int32_t j = stack.back();
        stack.pop_back();
        victims[static_cast<size_t>(j)] = 0;
        for (int32_t i = 0; i < count[static_cast<size_t>(j)]; ++i) {
            int32_t k = neighbours[static_cast<size_t>(start[static_cast<size_t>(j)] + i)];
            if (!treated[static_cast<size_t>(k)]) {
                // Marked when pushed, not when popped, so a member with several reached neighbours
                // enters the stack once.
                treated[static_cast<size_t>(k)] = 1;
                stack.push_back(k);
            }
        }
    }
}

void FindVictimsGrid(const std::vector<engine::Vec2>& positions, engine::Vec2 leader, float d2,
                     std::vector<uint8_t>& victims)
{
    const size_t n = positions.size();
    victims.assign(n, 1);
    int anchor = FindAnchor(positions, leader, d2);
    if (anchor < 0)
        return;
    // A zero linking distance would divide by zero below, so the width falls back to 1; coincident
    // members still share a cell.
    const float cell = d2 > 0 ? std::sqrt(d2) : 1.0f; // a neighbour is always in one of the 3 x 3 cells around
    auto cellOf = [cell](engine::Vec2 p) {
        // Floor, not truncation: with a width of 1, x = -0.5 belongs to cell -1, while a plain
        // cast would put it in cell 0.
        return std::pair<int, int>{static_cast<int>(std::floor(p.x / cell)), static_cast<int>(std::floor(p.y / cell))};
    };

    // Each cell keeps the members not reached yet; a reached member leaves its cell, so a dense crowd's cells
    // empty fast and later visits cost almost nothing.
    std::unordered_map<int64_t, std::vector<int32_t>> cells;
    cells.reserve(n / 4 + 1);
    for (size_t j = 0; j < n; ++j) {
        // The anchor starts on the stack, so leaving it out of the cells keeps it from being
        // reached a second time.
        if (static_cast<int>(j) == anchor)
            continue;
        auto [cx, cy] = cellOf(positions[j]);
        cells[CellKey(cx, cy)].push_back(static_cast<int32_t>(j));
    }

    std::vector<int32_t> stack{anchor};
    victims[size_t(anchor)] = 0;
    while (!stack.empty()) {
        int32_t j = stack.back();
        stack.pop_back();
        const engine::Vec2 p = positions[size_t(j)];
        auto [cx, cy] = cellOf(p);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                // A lookup with find adds no empty cells for the bare ground around the crowd.
                auto it = cells.find(CellKey(cx + dx, cy + dy));
                if (it == cells.end())
                    continue;
                std::vector<int32_t>& waiting = it->second;
                for (size_t i = 0; i < waiting.size();) {
                    int32_t k = waiting[i];
                    if ((positions[size_t(k)] - p).SqrMagnitude() <= d2) {
                        victims[size_t(k)] = 0;
                        stack.push_back(k);
                        // The last waiting member fills the gap and i stays put, so that member is
                        // tested next. Leaving the cell also serves as the visited mark.
                        waiting[i] = waiting.back();
                        waiting.pop_back();
                    } else {
                        ++i;
                    }
                }
            }
    }
}

} // namespace game
