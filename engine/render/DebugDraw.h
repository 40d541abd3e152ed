#pragma once
// A batch of coloured world-space lines and triangles for debug views (the navmesh and collider overlay).
// Whoever draws adds to Main() during the frame; the GL renderer draws the batch over every camera that
// renders to the screen, after the scene, and then clears it. The null renderer draws nothing, so a producer
// that runs headless clears the batch itself before adding (DebugOverlay does).

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class DebugDraw {
public:
    struct Vertex {
        Vec3 position;
        Color color;
    };

    /// The batch the renderer draws. Main thread only.
    static DebugDraw& Main();

    void AddLine(Vec3 a, Vec3 b, Color color);
    /// Drawn from both sides; a colour with alpha below 1 blends with what lies behind.
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Color color);
    void Clear();

    bool empty() const { return _lines.empty() && _triangles.empty(); }
    const std::vector<Vertex>& lineVertices() const { return _lines; }         // two per line
    const std::vector<Vertex>& triangleVertices() const { return _triangles; } // three per triangle

private:
    std::vector<Vertex> _lines;
    std::vector<Vertex> _triangles;
};

} // namespace engine
