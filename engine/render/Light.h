#pragma once
// The scene's sun: a directional light shining along its transform's forward. The renderer uses the first
// enabled one; with none, a default sun from above and behind is used.

#include "engine/core/Math.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

class Light : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;

    static Light* Main();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderRegistry<Light>;
    int _registrySlot = -1;
};

/// Frame-wide look settings; one set for the process.
struct RenderSettings {
    Color ambientLight = Color(0.55f, 0.55f, 0.6f);       // added to every lit surface
    Vec3 defaultSunDirection = Vec3(0.35f, -0.85f, 0.4f); // used when no Light is enabled
    float blobShadowAlpha = 0.35f;
    /// Meshes with a low-detail stand-in that show fewer pixels tall than this are drawn with it, without a
    /// blob shadow: a crowd seen from afar costs a fraction. At the game's cameras at rest every person is over
    /// 30 pixels tall. 0: always full detail.
    float lowDetailBelowPixels = 16;
    // Distance fog, per vertex: lit colours fade into fogColor from fogStart to fogEnd metres past the camera's
    // height (the distance to the ground right below it). Off while fogEnd <= fogStart.
    Color fogColor = Color(0.5f, 0.7f, 0.9f);
    float fogStart = 0;
    float fogEnd = 0;
    static RenderSettings& Current();
};

} // namespace engine
