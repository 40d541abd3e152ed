#include "engine/physics/LayerMask.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<std::string_view, LayerMask::kLayerCount> kNames = [] {
    std::array<std::string_view, LayerMask::kLayerCount> names{};
    names[LayerMask::kDefault] = "Default";
    names[LayerMask::kMinion] = "Minion";
    names[LayerMask::kMinionTeamNeutral] = "MinionTeam_Neutral";
    names[LayerMask::kObstacle] = "Obstacle";
    names[LayerMask::kTransparentObject] = "TransparentObject";
    names[LayerMask::kKatamariBall] = "KatamariBall";
    names[LayerMask::kKatamari] = "Katamari";
    return names;
}();

} // namespace

int LayerMask::NameToLayer(std::string_view name)
{
    if (name.empty())
        return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kNames[static_cast<size_t>(i)] == name)
            return i;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer)
{
    return layer >= 0 && layer < kLayerCount ? kNames[static_cast<size_t>(layer)] : std::string_view{};
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    uint32_t mask = 0;
    for (std::string_view n : names)
        mask |= Bit(NameToLayer(n));
    return mask;
}

} // namespace engine
