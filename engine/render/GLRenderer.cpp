/*
 * Draws each camera's visible objects as instanced batches, then the debug shapes on top.
 * RenderFrame sorts the cameras and hands each to RenderCamera, which picks the target, clears its
 * rectangle, has the render list built and passes it to DrawList. DrawList copies the instances of
 * all batches into one buffer and fetches each batch's GPU mesh through Upload, which builds it on
 * first use or after a change. GL state carries over between these steps, so each sets what it
 * depends on and the draw methods put back what they switched. A GL context has to be current
 * throughout, also when GPU objects are deleted.
 */
#include "engine/render/GLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/GLShader.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Lighting is per vertex: the meshes are flat-shaded with face normals, so per-pixel lighting would look the
// same and cost a software rasteriser far more.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in float iFrame;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uMaterialColor;
uniform int uUnlit;
#ifdef BAKED
uniform samplerBuffer uFrames;
uniform int uFrameVertices;
#endif
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 position = aPosition;
    vec3 normal = aNormal;
#ifdef BAKED
    int texel = (int(iFrame + 0.5) * uFrameVertices + gl_VertexID) * 2;
    position = texelFetch(uFrames, texel).xyz;
    normal = texelFetch(uFrames, texel + 1).xyz;
#endif
    vec4 world = iModel * vec4(position, 1.0);
    vec3 n = normalize(mat3(iModel) * normal);
    vec4 base = aColor * iColor * uMaterialColor;
    vec3 light = uUnlit != 0 ? vec3(1.0) : uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
    vColor = vec4(min(base.rgb * light, vec3(1.0)), min(base.a, 1.0));
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

// The debug batch: world positions and colours as they are, no lighting.
const char* kDebugVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Fog is per pixel: the ground around a map is a few huge quads, whose corners are all far away.
const char* kFragmentShader = R"(
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform vec4 uFog;      // rgb: colour; a: 1 when on
uniform vec2 uFogRange; // metres past the camera's height: where it starts, where it is whole
out vec4 fragColor;
void main() {
    // Counted from the camera's height, so a camera raised over the whole map sees it as clearly as a low one.
    float depth = distance(vWorld, uCameraPosition) - max(uCameraPosition.y, 0.0);
    float fog = uFog.a * clamp((depth - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFog.rgb, fog), vColor.a);
}
)";

GLuint Compile(GLenum type, const std::string& source, const char* what)
{
    return CompileShader(type, source.c_str(), std::string("[GLRenderer] ") + what + " shader failed to compile: ");
}

} // namespace

// One linked shader program with its uniform locations. The static, baked and debug variants share
// this struct: a uniform that a variant lacks has location -1, and GL silently ignores writes to
// that.
struct GLRenderer::Program {
    GLuint id = 0;
    GLint viewProjection = -1, lightDirection = -1, lightColor = -1, ambient = -1, materialColor = -1, unlit = -1,
          cameraPosition = -1, fog = -1, fogRange = -1, frames = -1, frameVertices = -1;

    bool Build(bool baked, const char* vertexSource = kVertexShader, const char* what = nullptr)
    {
        // The version directive has to come before the rest of the GLSL, so the sources leave it
        // out and it is put in front here, followed by the switch for the baked variant.
        std::string header = std::string("#version 330 core\n") + (baked ? "#define BAKED 1\n" : "");
        GLuint vs = Compile(GL_VERTEX_SHADER, header + vertexSource, what ? what : baked ? "baked vertex" : "vertex");
        GLuint fs = Compile(GL_FRAGMENT_SHADER, std::string("#version 330 core\n") + kFragmentShader, "fragment");
        // Both shaders are handed over even if one failed and is 0: LinkProgram then returns 0 and
        // still deletes the other.
        id = LinkProgram(vs, fs, "[GLRenderer] shader program failed to link: ");
        if (!id)
            return false;
        viewProjection = glGetUniformLocation(id, "uViewProjection");
        lightDirection = glGetUniformLocation(id, "uLightDirection");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambient = glGetUniformLocation(id, "uAmbient");
        materialColor = glGetUniformLocation(id, "uMaterialColor");
        unlit = glGetUniformLocation(id, "uUnlit");
        cameraPosition = glGetUniformLocation(id, "uCameraPosition");
        fog = glGetUniformLocation(id, "uFog");
        fogRange = glGetUniformLocation(id, "uFogRange");
        frames = glGetUniformLocation(id, "uFrames");
        frameVertices = glGetUniformLocation(id, "uFrameVertices");
        return true;
    }
    // Without a current context the GL call has nothing to act on, so the program is then left
    // alone.
    ~Program()
    {
        if (id && GraphicsContext::Current())
            glDeleteProgram(id);
    }
};

// The GPU copy of one mesh, with what is needed to tell whether it is still up to date. The frame
// buffer and texture exist only for baked meshes.
struct GLRenderer::GpuMesh {
    // Weak, so the cache doesn't keep a mesh alive; once it expires, DropExpiredMeshes can remove
    // the entry.
    std::weak_ptr<Mesh> source;
    uint32_t version = 0;
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0, frameBuffer = 0, frameTexture = 0;
    GLsizei indexCount = 0;
    int frameVertices = 0;
    bool baked = false;

    // Deletes whatever GL objects exist and zeroes their names, so a second call does nothing and
    // Upload can refill the same entry. With no current context it returns early and keeps the
    // names.
    void Release()
    {
        if (!GraphicsContext::Current())
            return;
        if (vao)
            glDeleteVertexArrays(1, &vao);
        if (vertexBuffer)
            glDeleteBuffers(1, &vertexBuffer);
        if (indexBuffer)
            glDeleteBuffers(1, &indexBuffer);
        if (frameBuffer)
            glDeleteBuffers(1, &frameBuffer);
        if (frameTexture)
            glDeleteTextures(1, &frameTexture);
        vao = vertexBuffer = indexBuffer = frameBuffer = frameTexture = 0;
    }
    ~GpuMesh() { Release(); }
};

GLRenderer::GLRenderer(GraphicsContext& context) : _context(context)
{
    _context.MakeCurrent();
    _static = std::make_unique<Program>();
    _animated = std::make_unique<Program>();
    _debug = std::make_unique<Program>();
    // The chain stops at the first failure, which leaves the later programs unbuilt with id 0;
    // nothing may draw with them unless _ready is true.
    _ready =
        _static->Build(false) && _animated->Build(true) && _debug->Build(false, kDebugVertexShader, "debug vertex");
    glGenBuffers(kInstanceBuffers, _instanceBuffers);
    if (_ready)
        Log::Info("[GLRenderer] drawing with " + _context.DriverDescription());
}

// The context is made current first because the mesh entries release GL objects as they are
// cleared. The three programs go after this body, as members, and need it current too.
GLRenderer::~GLRenderer()
{
    _context.MakeCurrent();
    _meshes.clear();
    if (_instanceBuffers[0])
        glDeleteBuffers(kInstanceBuffers, _instanceBuffers);
    if (_debugBuffer)
        glDeleteBuffers(1, &_debugBuffer);
    if (_debugVao)
        glDeleteVertexArrays(1, &_debugVao);
}

// Returns the GPU copy of a mesh, building or rebuilding it when needed. The pointer stays valid
// when the map grows, since the map holds the entries by unique_ptr, but not once the entry is
// erased. A rebuild leaves no vertex array bound and changes the array buffer binding.
GLRenderer::GpuMesh* GLRenderer::Upload(const std::shared_ptr<Mesh>& mesh)
{
    auto& slot = _meshes[mesh.get()];
    // The address alone is not enough as a key: a new mesh can be allocated where a dead one was.
    // Comparing the locked weak pointer catches that, and the version catches a mesh edited in
    // place.
    if (slot && slot->source.lock() == mesh && slot->version == mesh->version())
        return slot.get();
    if (!slot)
        slot = std::make_unique<GpuMesh>();
    GpuMesh& g = *slot;
    g.Release();
    g.source = mesh;
    g.version = mesh->version();
    g.baked = mesh->animated();
    g.frameVertices = g.baked ? mesh->frameVertexCount : 0;
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());

    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    // A baked mesh's attribute buffer holds only the first frame; colours are the same in every frame and
    // positions and normals come from the frame texture.
    const size_t vertexCount = g.baked ? static_cast<size_t>(g.frameVertices) : mesh->vertices.size();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)), mesh->vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glGenBuffers(1, &g.indexBuffer);
    // The index buffer binding is stored in the vertex array, so it has to be made while that is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    // Locations 3 to 8 are the model matrix (four columns), the colour and the frame. They advance
    // once per instance; their pointers are set in DrawList, because the buffer and offset change
    // with every draw.
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);

    if (g.baked) {
        // Two RGBA texels per vertex, position then normal, each padded with a 0, for all frames
        // in a row. With 100 vertices per frame, vertex 5 of frame 2 is at texel (2 * 100 + 5) * 2
        // = 410, its normal at 411.
        std::vector<float> texels;
        texels.reserve(mesh->vertices.size() * 8);
        for (const Vertex& v : mesh->vertices)
            texels.insert(texels.end(),
                          {v.position.x, v.position.y, v.position.z, 0, v.normal.x, v.normal.y, v.normal.z, 0});
        glGenBuffers(1, &g.frameBuffer);
        glBindBuffer(GL_TEXTURE_BUFFER, g.frameBuffer);
        glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(texels.size() * sizeof(float)), texels.data(),
                     GL_STATIC_DRAW);
        glGenTextures(1, &g.frameTexture);
        glBindTexture(GL_TEXTURE_BUFFER, g.frameTexture);
        // The texture is only a view of the buffer, so both have to live as long as the mesh is
        // drawn.
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, g.frameBuffer);
        glBindTexture(GL_TEXTURE_BUFFER, 0);
        glBindBuffer(GL_TEXTURE_BUFFER, 0);
    }
    return &g;
}

// Erasing an entry runs its destructor, which deletes GL objects, so the context has to be
// current. erase returns the next iterator; advancing the old one would be invalid.
void GLRenderer::DropExpiredMeshes()
{
    for (auto it = _meshes.begin(); it != _meshes.end();)
        if (it->second->source.expired())
            it = _meshes.erase(it);
        else
            ++it;
}

// Draws one whole frame. The statistics are reset here and then add up over all cameras.
void GLRenderer::RenderFrame()
{
    _context.MakeCurrent();
    _stats = {};
    Camera::SetScreenSize(_context.width(), _context.height());
    std::vector<Camera*> cameras = Camera::allCameras();
    // Lower depth draws first, so higher ones land on top. The sort is stable: cameras of equal
    // depth keep their order from frame to frame instead of swapping and flickering. It works on a
    // local copy of the list.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    bool screenDrawn = false;
    for (Camera* c : cameras)
        screenDrawn |= !c->targetTexture;
    if (!screenDrawn) { // nothing draws to the screen: show black rather than last frame's leftovers
        _context.BindFrameTarget();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cameras)
        RenderCamera(*c);
    DebugDraw::Main().Clear(); // drawn over every screen camera above; producers refill it each frame
    // The last camera may have left a render texture bound; what draws after this expects the
    // frame's own target.
    _context.BindFrameTarget();
    // Looking through the whole cache is only done every 300 frames, so the GPU memory of a dead
    // mesh can linger that long.
    if (++_framesSinceSweep >= 300) {
        _framesSinceSweep = 0;
        DropExpiredMeshes();
    }
}

// Draws one camera into its texture or the screen. It can be called outside RenderFrame, so it
// makes the context current and sets the screen size itself; the statistics then add to those
// already there.
void GLRenderer::RenderCamera(Camera& camera)
{
    _context.MakeCurrent();
    ++_stats.cameras;
    int fullW = 0, fullH = 0;
    if (camera.targetTexture) {
        // Without a usable texture the camera is skipped before anything is bound, cleared or
        // drawn, though it has already been counted.
        if (!camera.targetTexture->Create())
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, camera.targetTexture->frameBuffer());
        fullW = camera.targetTexture->width();
        fullH = camera.targetTexture->height();
    } else {
        Camera::SetScreenSize(_context.width(), _context.height());
        _context.BindFrameTarget();
        fullW = _context.width();
        fullH = _context.height();
    }
    // The rectangle is given in fractions of the target: x 0.5 on a target 1280 wide starts at
    // pixel 640. GL counts y from the bottom.
    const GLint x = static_cast<GLint>(camera.rect.x * static_cast<float>(fullW));
    const GLint y = static_cast<GLint>(camera.rect.y * static_cast<float>(fullH));
    const GLsizei w = camera.pixelWidth(), h = camera.pixelHeight();
    glViewport(x, y, w, h);
    // glClear ignores the viewport, so without the scissor a camera covering part of the target
    // would wipe the others' pictures.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // Clearing depth obeys the depth mask; with writes off, the clear below would leave the old
    // depth in place.
    glDepthMask(GL_TRUE);
    if (camera.clearFlags == CameraClear::SolidColor) {
        glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags == CameraClear::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    const int visibleBefore = _stats.visible;
    _list.Build(camera, _stats);
    // The statistics cover all cameras so far, so the difference is this camera's share: 40 before
    // and 55 after make 15.
    if (camera.targetTexture)
        camera.targetTexture->NoteRendered(_stats.visible - visibleBefore);
    if (_ready)
        DrawList(_list, camera);
    if (_ready && !camera.targetTexture && !DebugDraw::Main().empty())
        DrawDebug(DebugDraw::Main(), camera);
}

void GLRenderer::DrawDebug(const DebugDraw& draw, const Camera& camera)
{
    // The vertex array remembers the buffer and layout, so this is set up once; later draws only
    // replace the buffer's contents.
    if (!_debugVao) {
        glGenVertexArrays(1, &_debugVao);
        glGenBuffers(1, &_debugBuffer);
        glBindVertexArray(_debugVao);
        glBindBuffer(GL_ARRAY_BUFFER, _debugBuffer);
        using V = DebugDraw::Vertex;
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, color)));
        glBindVertexArray(0);
    }
    const auto& tris = draw.triangleVertices();
    const auto& lines = draw.lineVertices();
    glBindBuffer(GL_ARRAY_BUFFER, _debugBuffer);
    // Fresh storage each time, sized for both lists, with the triangles first and the lines right
    // behind them. Two triangles fill vertices 0 to 5, so the lines start at vertex 6, which is
    // also the first vertex given to the line draw below.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((tris.size() + lines.size()) * sizeof(DebugDraw::Vertex)),
                 nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(tris.size() * sizeof(DebugDraw::Vertex)), tris.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(tris.size() * sizeof(DebugDraw::Vertex)),
                    static_cast<GLsizeiptr>(lines.size() * sizeof(DebugDraw::Vertex)), lines.data());

    glUseProgram(_debug->id);
    const Mat4 viewProjection = camera.viewProjectionMatrix();
    glUniformMatrix4fv(_debug->viewProjection, 1, GL_FALSE, viewProjection.m);
    // Over the scene: hidden by what stands in front, translucent, and leaving the depth buffer as it was.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_debugVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(tris.size()));
    glDrawArrays(GL_LINES, static_cast<GLint>(tris.size()), static_cast<GLsizei>(lines.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
}

// Draws the batches in list order. First all instance data is uploaded, then each batch is drawn
// from its slice, with a depth-only pass slipped in before the first see-through solid.
void GLRenderer::DrawList(const RenderList& list, const Camera& camera)
{
    const auto& batches = list.batches();
    if (batches.empty())
        return;

    // One buffer for the whole camera; each batch then points the instance attributes at its slice.
    size_t total = 0;
    for (const RenderBatch* b : batches)
        total += b->instances.size();
    const int slot = _nextInstanceBuffer;
    _nextInstanceBuffer = (_nextInstanceBuffer + 1) % kInstanceBuffers;
    const GLuint instanceBuffer = _instanceBuffers[slot];
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t bytes = total * sizeof(InstanceData);
    // With room for 1000 bytes, a need of 1200 gives max(1800, 2000) = 2000, and a need of 3000
    // gives 4500. Each ring buffer has its own capacity and grows separately.
    if (bytes > _instanceCapacity[slot]) { // grows, with room: the storage then stays
        _instanceCapacity[slot] = std::max(bytes + bytes / 2, _instanceCapacity[slot] * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity[slot]), nullptr, GL_DYNAMIC_DRAW);
    }
    // Byte offset of each batch's slice, by the same index as batches; the depth pass and the
    // colour pass both look up their instances here.
    std::vector<size_t> offsets;
    offsets.reserve(batches.size());
    size_t offset = 0;
    for (const RenderBatch* b : batches) {
        offsets.push_back(offset);
        const size_t n = b->instances.size() * sizeof(InstanceData);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(n),
                        b->instances.data());
        offset += n;
    }

    const Mat4 viewProjection = camera.viewProjectionMatrix();
    const RenderSettings& settings = RenderSettings::Current();
    const Vec3 eye = camera.transform().position();
    // The direction the light travels, which is why the shader negates it. This default and the
    // colour below apply only when there is no main light.
    Vec3 lightDir = settings.defaultSunDirection.Normalized();
    Color lightColor(0.55f, 0.55f, 0.52f);
    if (Light* sun = Light::Main()) {
        lightDir = sun->transform().forward().Normalized();
        lightColor = Color(sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind clockwise seen from the front, and the view matrix keeps the picture unmirrored, so the
    // front faces still wind clockwise on screen.
    glFrontFace(GL_CW);

    // Starts as null on each call, so the first batch sets the camera, light and fog uniforms
    // afresh. Programs keep their uniforms, and those still there may belong to the previous
    // camera.
    const Program* current = nullptr;
    // depthOnly: the see-through solids' depth pass, which leaves the colours alone and blends nothing.
    auto draw = [&](size_t i, bool depthOnly) {
        const RenderBatch& b = *batches[i];
        // Has to come before the vertex array and instance buffer are bound below, since an upload
        // changes both bindings.
        GpuMesh* g = Upload(b.mesh);
        if (!g || g->indexCount == 0)
            return;
        const Program* p = g->baked ? _animated.get() : _static.get();
        if (p != current) {
            current = p;
            glUseProgram(p->id);
            glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, viewProjection.m);
            glUniform3f(p->lightDirection, lightDir.x, lightDir.y, lightDir.z);
            glUniform3f(p->lightColor, lightColor.r, lightColor.g, lightColor.b);
            glUniform3f(p->ambient, settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b);
            glUniform3f(p->cameraPosition, eye.x, eye.y, eye.z);
            // An end at or before the start turns fog off: the shader multiplies the fog amount by
            // this alpha, so 0 leaves the colours as they are.
            const bool fogOn = settings.fogEnd > settings.fogStart;
            glUniform4f(p->fog, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b, fogOn ? 1.0f : 0.0f);
            glUniform2f(p->fogRange, settings.fogStart, settings.fogEnd);
            if (p->frames >= 0)
                glUniform1i(p->frames, 0);
        }
        const Material& m = *b.material;
        glUniform4f(p->materialColor, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform1i(p->unlit, m.unlit ? 1 : 0);
        if (g->baked) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_BUFFER, g->frameTexture);
            glUniform1i(p->frameVertices, g->frameVertices);
        }
        // Blend and depth writes are set for every batch, so none inherits them from the one
        // before. Blended batches test depth but don't write it.
        if (depthOnly) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        } else if (b.blended) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        // The negative offset pulls shadows slightly towards the viewer in depth, so they win over
        // the surface they lie on instead of flickering with it.
        if (b.shadow) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1, -4);
        }

        // Attribute pointers belong to the vertex array and refer to the buffer bound when they
        // are set. Several batches can share a mesh, so the pointers are set again for every draw.
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const auto base = offsets[i];
        // A mat4 attribute takes four locations, one per column of 16 bytes: column 2 goes to
        // location 5, 32 bytes into the model matrix.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(
                3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * 4 * sizeof(float)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, frame)));
        glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instances.size()));
        if (b.shadow)
            glDisable(GL_POLYGON_OFFSET_FILL);
    };
    bool seeThroughDepthDone = false;
    for (size_t i = 0; i < batches.size(); ++i) {
        if (!seeThroughDepthDone && batches[i]->SeeThroughSolid()) {
            // Every see-through solid lays down its depth before any of them blends: each pixel then blends only
            // the nearest see-through surface (a roof over its own walls, the nearer of two buildings), the
            // same whatever order they come in, and the crowd drawn before shows through that one layer.
            seeThroughDepthDone = true;
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            // Starts at i because no earlier batch is a see-through solid. Draws here write depth
            // only, as the colour mask is off; it has to be back on before the next colour draw or
            // clear.
            for (size_t j = i; j < batches.size(); ++j)
                if (batches[j]->SeeThroughSolid())
                    draw(j, true);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
        // See-through solids come through here a second time to blend. The nearest surface now has
        // exactly the depth already stored, and passes only because the depth test is GL_LEQUAL;
        // with GL_LESS it would vanish.
        draw(i, false);
    }
    // Leave the state the UI expects to start from.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
}

} // namespace engine
