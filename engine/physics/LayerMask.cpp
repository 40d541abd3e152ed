/*
 * Keeps one process-wide table of layer names and turns names into indices and masks by a linear
 * search through it. Unnamed layers hold an empty string.
 */
#include "engine/physics/LayerMask.h"

#include <array>
#include <string>

namespace engine {
namespace {

std::array<std::string, LayerMask::kLayerCount>& Names()
{
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n{};
        n[LayerMask::kDefault] = "Default";
        return n;
    }();
    return names;
}

} // namespace

void LayerMask::SetLayerName(int layer, std::string_view name)
{
    if (layer > kDefault && layer < kLayerCount)
        Names()[static_cast<size_t>(layer)] = std::string(name);
}

int LayerMask::NameToLayer(std::string_view name)
{
    // Without this check an empty name would match the first unnamed layer.
    if (name.empty())
        return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (Names()[static_cast<size_t>(i)] == name)
            return i;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer)
{
    // The view points into the table, so renaming the layer can leave an older view dangling.
    return layer >= 0 && layer < kLayerCount ? std::string_view(Names()[static_cast<size_t>(layer)])
                                             : std::string_view{};
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    uint32_t mask = 0;
    // An unknown name gives -1, for which Bit returns 0; layers 2 and 4 together give 4 | 16 = 20.
    for (std::string_view n : names)
        mask |= Bit(NameToLayer(n));
    return mask;
}

} // namespace engine
