#pragma once
// Named physics layers (0..31). A GameObject's `layer` is one of these indices; masks have bit n set for layer n.
// Layer 0 is "Default"; the game names the others at start-up (SetLayerName), before anything looks them up.
// Main thread.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kAll = 0xFFFFFFFFu;

    static constexpr int kDefault = 0;

    /// Names a layer; layer 0 stays "Default". Naming one again renames it.
    static void SetLayerName(int layer, std::string_view name);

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
