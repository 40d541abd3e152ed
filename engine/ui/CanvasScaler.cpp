#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace engine {

float CanvasScaler::ComputeScaleFactor(Vec2 screenSize) const
{
    float s = 1;
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        s = scaleFactor;
        break;
    case ScaleMode::ScaleWithScreenSize: {
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
            break;
        // Interpolating in log space keeps the match symmetric: half way between a 2x wider and a 2x
        // taller screen gives 1, where a linear blend would give 1.25.
        float logWidth = std::log2(screenSize.x / referenceResolution.x);
        float logHeight = std::log2(screenSize.y / referenceResolution.y);
        float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        s = std::exp2(logWidth + (logHeight - logWidth) * match);
        break;
    }
    case ScaleMode::ConstantPhysicalSize:
        if (referenceDpi > 0)
            s = screenDpi / referenceDpi;
        break;
    }
    return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

} // namespace engine
