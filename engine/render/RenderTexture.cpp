/*
 * Manages a framebuffer with a colour texture and a depth-stencil buffer, and copies its picture
 * back to memory. Create builds the three GL objects on demand, and a non-zero _fbo marks them as
 * present. Resize only releases them and records the new size, so Create must run again before the
 * next drawing. ReadPixels reads the colour and flips it to top row first.
 */
#include "engine/render/RenderTexture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"

namespace engine {

// Sizes below 1 become 1, here as in Resize, so storage is never requested with an empty side.
RenderTexture::RenderTexture(int width, int height) : _width(std::max(1, width)), _height(std::max(1, height)) {}

RenderTexture::~RenderTexture() { Release(); }

void RenderTexture::Resize(int width, int height)
{
    width = std::max(1, width);
    height = std::max(1, height);
    // An unchanged size keeps the GL objects and their contents.
    if (width == _width && height == _height)
        return;
    Release();
    _width = width;
    _height = height;
}

bool RenderTexture::Create()
{
    if (_fbo)
        return true;
    if (!GraphicsContext::Current())
        return false;
    // Remembered so that a caller in the middle of drawing elsewhere gets its framebuffer back
    // below.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps. Only level 0 exists here, so the texture
    // would be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!ok) {
        Log::Error("[RenderTexture] framebuffer of " + std::to_string(_width) + "x" + std::to_string(_height) +
                   " is incomplete");
        // Resets _fbo to 0, so created() stays false and a later Create tries again.
        Release();
    }
    return ok;
}

void RenderTexture::Release()
{
    if (!GraphicsContext::Current()) { // the context went first and took the objects with it
        _fbo = _texture = _depth = 0;
        return;
    }
    if (_fbo)
        glDeleteFramebuffers(1, &_fbo);
    if (_texture)
        glDeleteTextures(1, &_texture);
    if (_depth)
        glDeleteRenderbuffers(1, &_depth);
    _fbo = _texture = _depth = 0;
}

std::vector<uint8_t> RenderTexture::ReadPixels() const
{
    std::vector<uint8_t> pixels;
    if (!_fbo)
        return pixels;
    pixels.resize(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    const size_t stride = static_cast<size_t>(_width) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps rows from the outside in. With height 5, rows 0 and 4 then 1 and 3 change places, and
    // the middle row stays.
    for (int y = 0; y < _height / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<size_t>(y) * stride;
        uint8_t* b = pixels.data() + static_cast<size_t>(_height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    return pixels;
}

} // namespace engine
