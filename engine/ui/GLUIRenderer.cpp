/*
 * Draws canvas meshes between BeginFrame and EndFrame. BeginFrame saves the GL toggles it changes,
 * sets up state for a 2D pass and brings the glyph and sprite page textures up to date; DrawCanvas
 * then uploads one mesh and walks its runs, and EndFrame frees idle buffers and puts the toggles
 * back. BeginFrame has to come first because runs refer to pages by index into the texture lists
 * it fills. With a program of 0 these calls issue no GL commands.
 */
#include "engine/ui/GLUIRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/GLShader.h"
#include "engine/render/GraphicsContext.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIMesh.h"

namespace engine {
namespace {

// Positions arrive in screen pixels with y pointing down, while clip space has y up, hence the
// flipped second term. On an 800 by 600 screen (0, 0) becomes (-1, 1), (400, 300) becomes (0, 0)
// and (800, 600) becomes (1, -1).
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main()
{
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// One product serves each kind of run: a white texel leaves the vertex colour as it is, and a
// texel that is white with partial alpha scales only the opacity.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main()
{
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Returns with the new texture still bound, which BeginFrame relies on when it sets the swizzle of
// a glyph page.
GLuint MakeTexture(GLint internalFormat, GLenum format, int w, int h, const void* pixels)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Rows are tightly packed. GL's default alignment of 4 would misread one-byte-per-pixel rows
    // whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // There is only mip level 0, so the minifying filter must be one without mipmaps; GL's default
    // would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return tex;
}

// White with the coverage of a circle filling the texture in alpha; rounded rectangles slice it.
std::vector<uint8_t> CirclePixels()
{
    const int n = kCircleTextureSize;
    // Every byte starts at 255, so texels outside the circle are white too and linear filtering at
    // the rim brings in no dark fringe.
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 255);
    const float r = n * 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Distances are taken from the texel's centre, hence the half.
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            // The edge is a ramp one texel wide: a distance of r - 0.5 or less gives 1, exactly r
            // gives 0.5, and r + 0.5 or more gives 0.
            float coverage = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            px[(static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4 + 3] =
                static_cast<uint8_t>(std::lround(coverage * 255));
        }
    return px;
}

} // namespace

struct GLUIRenderer::Impl {
    GLuint program = 0, vao = 0, white = 0, circle = 0;
    GLint screenLocation = -1;
    // A texture of 0 means the page has not been uploaded yet; version is the atlas page version
    // last sent to GL.
    struct PageTexture {
        GLuint texture = 0;
        uint32_t version = 0;
    };
    // Indexed like FontAtlas::pages(), so a run's texture id picks its entry directly; spritePages
    // mirrors SpriteAtlas::pages() in the same way.
    std::vector<PageTexture> pages;
    std::vector<PageTexture> spritePages;
    // capacity is the size in bytes of the store given to GL, and used records whether the canvas
    // drew since the last EndFrame.
    struct CanvasBuffer {
        GLuint vbo = 0;
        size_t capacity = 0;
        bool used = false;
    };
    std::unordered_map<uint64_t, CanvasBuffer> buffers;
    int drawCalls = 0;
    // The caller's toggles, valid from BeginFrame to EndFrame.
    GLboolean depth = GL_FALSE, cull = GL_FALSE, blend = GL_FALSE, scissor = GL_FALSE;
};

GLUIRenderer::GLUIRenderer() : _impl(std::make_unique<Impl>())
{
    GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader, "[GLUIRenderer] shader did not compile: ");
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader, "[GLUIRenderer] shader did not compile: ");
    _impl->program = LinkProgram(vs, fs, "[GLUIRenderer] shader program did not link: ");
    // Leaving here keeps the other GL names at 0, which the destructor checks before deleting
    // them.
    if (!_impl->program)
        return;
    _impl->screenLocation = glGetUniformLocation(_impl->program, "uScreen");
    glUseProgram(_impl->program);
    // Unit 0 matches the glActiveTexture call in BeginFrame. A sampler's unit is stored in the
    // program, so setting it once is enough.
    glUniform1i(glGetUniformLocation(_impl->program, "uTexture"), 0);
    glGenVertexArrays(1, &_impl->vao);
    const uint8_t white[4 * 4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    _impl->white = MakeTexture(GL_RGBA8, GL_RGBA, 4, 4, white);
    const std::vector<uint8_t> circle = CirclePixels();
    _impl->circle = MakeTexture(GL_RGBA8, GL_RGBA, kCircleTextureSize, kCircleTextureSize, circle.data());
}

// GL ignores the name 0 when deleting textures, so pages that were never uploaded need no check.
GLUIRenderer::~GLUIRenderer()
{
    for (auto& [id, buffer] : _impl->buffers)
        glDeleteBuffers(1, &buffer.vbo);
    for (auto& page : _impl->pages)
        glDeleteTextures(1, &page.texture);
    for (auto& page : _impl->spritePages)
        glDeleteTextures(1, &page.texture);
    if (_impl->white)
        glDeleteTextures(1, &_impl->white);
    if (_impl->circle)
        glDeleteTextures(1, &_impl->circle);
    if (_impl->vao)
        glDeleteVertexArrays(1, &_impl->vao);
    if (_impl->program)
        glDeleteProgram(_impl->program);
}

bool GLUIRenderer::Ok() const { return _impl->program != 0; }

// The counter restarts in BeginFrame, so a call in the middle of a frame gives the draws made so
// far.
int GLUIRenderer::drawCallsLastFrame() const { return _impl->drawCalls; }

void GLUIRenderer::BeginFrame(Vec2 screenSize, const FontAtlas& fonts, const SpriteAtlas& sprites)
{
    _impl->drawCalls = 0;
    if (!Ok())
        return;
    Impl& s = *_impl;
    s.depth = glIsEnabled(GL_DEPTH_TEST);
    s.cull = glIsEnabled(GL_CULL_FACE);
    s.blend = glIsEnabled(GL_BLEND);
    s.scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's alpha adds up as coverage: 0.5 drawn over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (GraphicsContext* context = GraphicsContext::Current())
        context->BindFrameTarget(); // the 3D pass may have left a render texture bound
    glViewport(0, 0, static_cast<GLsizei>(screenSize.x), static_cast<GLsizei>(screenSize.y));
    glUseProgram(s.program);
    // The lower bound of 1 keeps the shader from dividing by zero when the screen has no size.
    glUniform2f(s.screenLocation, std::max(screenSize.x, 1.0f), std::max(screenSize.y, 1.0f));
    glBindVertexArray(s.vao);
    glActiveTexture(GL_TEXTURE0);

    // Glyph pages are uploaded again only when glyphs were added to them.
    const auto& pages = fonts.pages();
    if (s.pages.size() < pages.size())
        s.pages.resize(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        Impl::PageTexture& t = s.pages[i];
        if (t.texture && t.version == pages[i].version)
            continue;
        if (!t.texture) {
            t.texture = MakeTexture(GL_R8, GL_RED, FontAtlas::kPageSize, FontAtlas::kPageSize, pages[i].pixels.data());
            // The swizzle is stored with the texture, so later uploads to the same page need not
            // set it again.
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED}; // coverage as alpha of white
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        } else {
            glBindTexture(GL_TEXTURE_2D, t.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::kPageSize, FontAtlas::kPageSize, GL_RED,
                            GL_UNSIGNED_BYTE, pages[i].pixels.data());
        }
        t.version = pages[i].version;
    }

    // Sprite pages change only when the atlas rasterises again (a new scale).
    const auto& art = sprites.pages();
    if (s.spritePages.size() < art.size())
        s.spritePages.resize(art.size());
    for (size_t i = 0; i < art.size(); ++i) {
        Impl::PageTexture& t = s.spritePages[i];
        // A page without pixels is passed over and its version is not recorded, so it is looked at
        // again next frame. Until its first upload its texture stays 0 and DrawCanvas skips its
        // runs.
        if ((t.texture && t.version == art[i].version) || art[i].rgba.empty())
            continue;
        if (!t.texture) {
            t.texture =
                MakeTexture(GL_RGBA8, GL_RGBA, SpriteAtlas::kPageSize, SpriteAtlas::kPageSize, art[i].rgba.data());
        } else {
            glBindTexture(GL_TEXTURE_2D, t.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SpriteAtlas::kPageSize, SpriteAtlas::kPageSize, GL_RGBA,
                            GL_UNSIGNED_BYTE, art[i].rgba.data());
        }
        t.version = art[i].version;
    }
}

void GLUIRenderer::DrawCanvas(uint64_t canvasId, const UIMesh& mesh)
{
    if (!Ok() || mesh.Empty())
        return;
    Impl& s = *_impl;
    Impl::CanvasBuffer& buffer = s.buffers[canvasId];
    // An empty mesh returned before this mark, so a canvas with nothing to draw loses its buffer
    // in EndFrame.
    buffer.used = true;
    if (!buffer.vbo)
        glGenBuffers(1, &buffer.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.vbo);
    const size_t bytes = mesh.vertices.size() * sizeof(UIVertex);
    // Growing by half again leaves room for small changes: 1000 bytes reserve 1500, and the
    // capacity stays there until a mesh needs more.
    if (bytes > buffer.capacity)
        buffer.capacity = bytes + bytes / 2;
    // Orphaning lets the driver keep drawing last frame's data while this one is written.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.capacity), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), mesh.vertices.data());
    const GLsizei stride = sizeof(UIVertex);
    // All canvases share one vertex array object, and it records the buffer bound when each
    // pointer is set, so the pointers must be set again for each canvas.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, color)));

    // With no depth test, order decides what covers what: later runs are drawn over earlier ones.
    for (const UIDrawRun& run : mesh.runs) {
        GLuint tex = s.white;
        switch (run.texture.kind) {
        case TextureKey::Kind::White:
            tex = s.white;
            break;
        case TextureKey::Kind::Circle:
            tex = s.circle;
            break;
        case TextureKey::Kind::GlyphPage:
            // A page index beyond the uploaded list gives 0, which skips the run below.
            tex = run.texture.id < s.pages.size() ? s.pages[run.texture.id].texture : 0;
            break;
        case TextureKey::Kind::External:
            tex = run.texture.id;
            break;
        case TextureKey::Kind::SpritePage:
            tex = run.texture.id < s.spritePages.size() ? s.spritePages[run.texture.id].texture : 0;
            break;
        }
        if (!tex)
            continue;
        glBindTexture(GL_TEXTURE_2D, tex);
        // first and count are in vertices, not triangles or bytes.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        ++s.drawCalls;
    }
}

void GLUIRenderer::EndFrame()
{
    if (!Ok())
        return;
    Impl& s = *_impl;
    // Buffers of canvases that drew nothing this frame (disabled, destroyed) are released.
    for (auto it = s.buffers.begin(); it != s.buffers.end();) {
        // Erasing returns the next valid iterator, so the loop advances by itself only when the
        // buffer is kept.
        if (!it->second.used) {
            glDeleteBuffers(1, &it->second.vbo);
            it = s.buffers.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    // BeginFrame turned depth, culling and scissor off and blending on, so only a toggle that was
    // different before needs a call.
    if (s.depth)
        glEnable(GL_DEPTH_TEST);
    if (s.cull)
        glEnable(GL_CULL_FACE);
    if (!s.blend)
        glDisable(GL_BLEND);
    if (s.scissor)
        glEnable(GL_SCISSOR_TEST);
}

} // namespace engine
