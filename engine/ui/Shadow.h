#pragma once
// Draws a copy of the graphic on the same object, offset and recoloured, underneath it.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class UIMesh;

class Shadow : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};  // canvas units, y up
    bool useGraphicAlpha = true; // the copy's alpha follows the graphic's (fades fade the shadow too)

    /// Appends the copies of graphicMesh that go under it.
    virtual void AddCopies(const UIMesh& graphicMesh, UIMesh& out) const;
};

} // namespace engine
