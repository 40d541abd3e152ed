/*
 * A renderer that draws nothing but still fills in statistics, for running where no picture is
 * needed; its list is reused between cameras.
 */
#pragma once

#include "engine/render/IRenderer.h"
#include "engine/render/RenderList.h"

namespace engine {

class NullRenderer : public IRenderer {
public:
    void RenderFrame() override;
    void RenderCamera(Camera& camera) override;
    const RenderStats& stats() const override { return _stats; }
    bool IsNull() const override { return true; }

private:
    RenderStats _stats;
    RenderList _list;
};

} // namespace engine
