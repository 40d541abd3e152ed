#pragma once
// A building (or any solid part of a map) that turns see-through while it stands between the camera and the
// player's leader. The see-through feature decides when and with which material; the obstacle swaps its
// renderers' materials for it and back, on state changes only.
//
// The swap is the state: `IsTransparent`, and which materials the renderers hold, change in the frame the
// manager decides. What the eye sees follows over kFadeSeconds of real time: the renderers' tint alpha is
// eased so that the drawn opacity slides between the building's own and the see-through material's, instead
// of popping (while it fades back the renderer holds its own material again, drawn blended by its tint).

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Material;
class MeshRenderer;
} // namespace engine

namespace game {

class Obstacle : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.2f; // real seconds from opaque to see-through and back

    /// Scene references, wired by the map builder.
    struct EditorReferences {
        engine::Ref<engine::MeshRenderer> Renderer;                         // the main renderer; may be absent
        std::vector<engine::Ref<engine::MeshRenderer>> additionalRenderers; // the main one is appended at start
    } references;

    bool useSuperTransparency = false; // the stronger see-through material

    /// Nothing when value is the current state or the building has no renderer. Otherwise every renderer takes
    /// the see-through material (the caller's choice: the stronger one for useSuperTransparency; none leaves
    /// the building as it is), or gets its own back.
    void SetTransparent(bool value, std::shared_ptr<engine::Material> seeThrough = nullptr);
    bool IsTransparent() const { return isTransparent; }
    /// 0 while the building looks as authored, 1 once it looks fully see-through; in between while fading.
    float FadeAmount() const { return _fade; }

    void Start() override;
    void LateUpdate() override;

private:
    /// A renderer's own look, recorded once: this engine's renderers have one material slot.
    struct BaseMaterial {
        engine::Ref<engine::MeshRenderer> renderer;
        std::shared_ptr<engine::Material> material;
        float tintAlpha = 1;
    };
    void RecordMaterials();
    void ApplyFade();

    bool isTransparent = false;
    std::vector<BaseMaterial> baseMaterials;
    bool _mainAppended = false; // the main renderer joined additionalRenderers
    float _fade = 0;
    float _seeThroughAlpha = 1; // alpha of the see-through material last used: what the fade eases to
};

} // namespace game
