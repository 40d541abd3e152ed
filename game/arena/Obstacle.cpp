#include "game/arena/Obstacle.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void Obstacle::Start() { RecordMaterials(); }

void Obstacle::RecordMaterials()
{
    if (!_mainAppended) {
        _mainAppended = true;
        if (references.Renderer)
            references.additionalRenderers.push_back(references.Renderer);
    }
    for (const engine::Ref<engine::MeshRenderer>& ref : references.additionalRenderers) {
        engine::MeshRenderer* renderer = ref.Get();
        if (!renderer)
            continue;
        const bool recorded = std::any_of(baseMaterials.begin(), baseMaterials.end(),
                                          [&](const BaseMaterial& b) { return b.renderer.Get() == renderer; });
        if (!recorded)
            baseMaterials.push_back({ref, renderer->material, renderer->tint.a});
    }
}

void Obstacle::SetTransparent(bool value, std::shared_ptr<engine::Material> seeThrough)
{
    if (value == isTransparent)
        return;
    // A building met before its first frame records its own look now, so that it can get it back.
    RecordMaterials();
    const bool hasRenderer = std::any_of(baseMaterials.begin(), baseMaterials.end(),
                                         [](const BaseMaterial& b) { return b.renderer.Get() != nullptr; });
    if (!hasRenderer)
        return;
    if (value) {
        if (!seeThrough)
            return; // nothing to see through with: the building stays as it is
        _seeThroughAlpha = seeThrough->color.a;
    }
    isTransparent = value;
    for (const BaseMaterial& base : baseMaterials)
        if (engine::MeshRenderer* renderer = base.renderer.Get())
            renderer->material = value ? seeThrough : base.material; // shared references: nothing is copied
    ApplyFade();
}

void Obstacle::LateUpdate()
{
    const float target = isTransparent ? 1.0f : 0.0f;
    if (_fade == target)
        return;
    const float step = engine::Time::UnscaledDeltaTime() / kFadeSeconds;
    _fade = _fade < target ? std::min(target, _fade + step) : std::max(target, _fade - step);
    ApplyFade();
}

void Obstacle::ApplyFade()
{
    const bool settled = _fade == (isTransparent ? 1.0f : 0.0f);
    for (const BaseMaterial& base : baseMaterials) {
        engine::MeshRenderer* renderer = base.renderer.Get();
        if (!renderer)
            continue;
        if (settled) {
            renderer->tint.a = base.tintAlpha; // the held material's own look, exactly
            continue;
        }
        // The opacity to show, between the renderer's own material and the see-through one, expressed against
        // the material it holds now (above 1 while a see-through material is still fading in).
        const float own = base.material ? base.material->color.a : 1.0f;
        const float shown = own + (_seeThroughAlpha - own) * _fade;
        const float held = renderer->material ? renderer->material->color.a : 1.0f;
        renderer->tint.a = held > 0 ? base.tintAlpha * shown / held : base.tintAlpha;
    }
}

} // namespace game
