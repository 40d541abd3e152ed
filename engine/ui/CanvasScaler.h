#pragma once
// How a canvas on the same object turns screen pixels into canvas units.

#include "engine/scene/Component.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;              // ConstantPixelSize: screen pixels per canvas unit
    Vec2 referenceResolution{800, 600}; // ScaleWithScreenSize: the layout's authored screen size
    float matchWidthOrHeight = 0;       // ScaleWithScreenSize: 0 follows the width, 1 the height
    float screenDpi = 96;               // ConstantPhysicalSize: the display's dots per inch
    float referenceDpi = 96;            // ConstantPhysicalSize: dots per inch the layout was made for

    /// Screen pixels per canvas unit for a screen of the given size. Always > 0.
    float ComputeScaleFactor(Vec2 screenSize) const;
};

} // namespace engine
