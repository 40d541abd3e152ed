#pragma once
// Named physics layers (0..31). A GameObject's `layer` is one of these indices; masks have bit n set for layer n.
//
// The game's layers, fixed here so that masks such as "layers 0 to 3" (15) mean the same thing everywhere:
//   0 "Default"  1 "Minion"  2 "MinionTeam_Neutral"  3 "Obstacle"  4 "TransparentObject"  5 "KatamariBall"
//   30 "Katamari" (the katamari ball's colliders; contacts with the ball are recognised by this index)
// Both crowd layers sit inside mask 15 on purpose: the opponents' look-ahead queries that mask and acts only on
// crowd hits.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kAll = 0xFFFFFFFFu;

    static constexpr int kDefault = 0;
    static constexpr int kMinion = 1;
    static constexpr int kMinionTeamNeutral = 2;
    static constexpr int kObstacle = 3;
    static constexpr int kTransparentObject = 4;
    static constexpr int kKatamariBall = 5;
    static constexpr int kKatamari = 30;

    /// The index of a named layer, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// The name of a layer; empty for an unnamed or out-of-range index.
    static std::string_view LayerToName(int layer);
    /// The mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }
    static constexpr bool Contains(uint32_t mask, int layer) { return (mask & Bit(layer)) != 0; }
};

} // namespace engine
