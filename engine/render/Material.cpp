/*
 * Derives see-through materials from existing ones by changing a copy, so renderers sharing the
 * original keep their look.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::TransparentVariant(float alpha) const
{
    auto m = Clone();
    m->transparent = true;
    m->color.a = math::Clamp01(alpha);
    // Only ever raised: 2000 becomes 3000, while a custom 3100 stays.
    if (m->renderQueue < kQueueTransparent)
        m->renderQueue = kQueueTransparent;
    m->name = name + " (see-through)";
    return m;
}

} // namespace engine
