#pragma once
// How a mesh is coloured. Materials are shared by pointer: renderers with the same mesh and the same
// material draw in one instanced batch, so share them wherever the look is the same.

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Material {
public:
    static constexpr int kQueueGeometry = 2000;
    static constexpr int kQueueTransparent = 3000;

    Material() = default;
    explicit Material(Color c, std::string materialName = {}) : name(std::move(materialName)), color(c) {}

    std::string name;
    Color color;                      // multiplies the mesh's vertex colours and the renderer's tint
    int renderQueue = kQueueGeometry; // batches draw in ascending order; >= 2500 draws after all opaque ones
    bool transparent = false;         // alpha-blended, no depth writes
    bool unlit = false;               // ignores the light: flat colour

    bool IsTransparent() const { return transparent || renderQueue >= 2500; }
    /// An independent copy to change without touching renderers that share this one.
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
    /// A see-through copy with the given alpha, drawn in the transparent queue.
    std::shared_ptr<Material> TransparentVariant(float alpha) const;
};

} // namespace engine
