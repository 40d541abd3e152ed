#pragma once
// Finds the members of one crowd that are cut off from their leader. A member is a victim exactly when it
// cannot be reached from the member nearest the leader (within the linking distance of it) through a
// chain of members each within the linking distance of the next; with no member that close to the leader,
// every member is a victim. Pure functions on copied positions: safe to run on a worker thread.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace game {

/// Uniform grid of cells as wide as the linking distance with a flood fill over the 3 x 3 neighbouring
/// cells: linear in the crowd size, with no limit on it. victims[j] is 1 for a victim, 0 otherwise.
void FindVictimsGrid(const std::vector<engine::Vec2>& positions, engine::Vec2 leader, float linkDistanceSquared,
                     std::vector<uint8_t>& victims);

/// The original all-pairs search (neighbour lists, then a depth-first fill from the anchor). Quadratic in
/// time; kept as the reference the grid search is checked against.
void FindVictimsAllPairs(const std::vector<engine::Vec2>& positions, engine::Vec2 leader, float linkDistanceSquared,
                         std::vector<uint8_t>& victims);

} // namespace game
