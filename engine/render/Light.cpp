/*
 * Keeps enabled lights in a shared registry, from which Main() picks the first, and holds the one
 * process-wide RenderSettings.
 */
#include "engine/render/Light.h"

namespace engine {

void Light::OnEnable() { RenderRegistry<Light>::Add(this, _registrySlot); }

// Stable removal keeps the remaining lights in order, so disabling a later one does not change
// Main().
void Light::OnDisable() { RenderRegistry<Light>::Remove(this, _registrySlot, /*stable*/ true); }

Light* Light::Main()
{
    const auto& all = RenderRegistry<Light>::All();
    return all.empty() ? nullptr : all.front();
}

RenderSettings& RenderSettings::Current()
{
    static RenderSettings settings;
    return settings;
}

} // namespace engine
