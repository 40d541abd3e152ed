#pragma once

namespace engine {

/// What the last frame drew; reset at the start of every frame. The null renderer fills it the same way.
struct RenderStats {
    int cameras = 0;   // cameras rendered
    int renderers = 0; // enabled mesh renderers considered (per camera)
    int culled = 0;    // of those, outside the camera's view or culling mask
    int visible = 0;   // of those, drawn
    int shadows = 0;   // blob shadow discs drawn
    int lowDetail = 0; // of the visible, drawn with their mesh's low-detail stand-in
    int particles = 0; // particles drawn
    int instances = 0; // every instance drawn: visible + shadows + particles
    int batches = 0;   // instanced draws issued (or that would be issued)
    int triangles = 0;
};

} // namespace engine
