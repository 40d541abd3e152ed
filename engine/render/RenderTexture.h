#pragma once
// An offscreen colour + depth target a camera can draw into (skin previews and the like). Its colour
// texture is an ordinary GL texture the UI can draw. GL objects are made on first use with a current
// GraphicsContext; without one (null renderer) the texture stays empty and its handle reads 0, but every
// renderer still counts what its cameras drew into it, so headless runs can tell what it would hold.

#include <cstdint>
#include <vector>

namespace engine {

class RenderTexture {
public:
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    /// Changes the size; the GL objects are remade on next use.
    void Resize(int width, int height);

    /// Makes the GL objects if needed; false when no GL context is current.
    bool Create();
    void Release();
    bool created() const { return _fbo != 0; }
    /// GL texture name of the colour (RGBA8, bottom row first as GL has it); 0 until created.
    unsigned textureId() const { return _texture; }
    unsigned frameBuffer() const { return _fbo; }
    /// Contents as RGBA8, top row first; empty when not created.
    std::vector<uint8_t> ReadPixels() const;

    /// Times a camera has drawn into this target, and the objects its last drawing held; kept by the renderers.
    int framesRendered() const { return _framesRendered; }
    int lastVisible() const { return _lastVisible; }
    void NoteRendered(int visible)
    {
        ++_framesRendered;
        _lastVisible = visible;
    }

private:
    int _width, _height;
    int _framesRendered = 0, _lastVisible = 0;
    unsigned _fbo = 0, _texture = 0, _depth = 0;
};

} // namespace engine
