/*
 * Turns what one camera can see into an ordered list of instanced batches. Build walks the enabled
 * mesh renderers and then the playing emitters, tests them against the layer mask and the frustum,
 * and gets from BatchFor the batch for that mesh, material and blending, into which Store writes
 * one record. Batches come from a pool that is reused by every Build, so a list read from
 * batches() holds only until the next one. Sorting and the totals come last, when the instances
 * are complete.
 */
#include "engine/render/RenderList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// One material shared by every blob shadow, so that all discs meet under one key in BatchFor. The
// sort in Build uses its queue of 2500 as it stands, because shadow batches are not raised to the
// transparent queue.
const std::shared_ptr<Material>& ShadowMaterial()
{
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Color(0, 0, 0, 1), "blob shadow");
        mat->transparent = true;
        mat->unlit = true;
        mat->renderQueue = 2500;
        return mat;
    }();
    return m;
}

// Shared by all emitters, so their particles fall into one batch; each particle's colour travels
// in its instance record instead.
const std::shared_ptr<Material>& ParticleMaterial()
{
    static std::shared_ptr<Material> m = std::make_shared<Material>(Color::White(), "particle");
    return m;
}

void Store(InstanceData& d, const Mat4& model, Color c, int frame)
{
    std::memcpy(d.model, model.m, sizeof d.model);
    d.color[0] = c.r;
    d.color[1] = c.g;
    d.color[2] = c.b;
    d.color[3] = c.a;
    d.frame = static_cast<float>(frame);
}

} // namespace

// The reference stays good while later calls grow the pool: the vector moves its unique_ptrs, not
// the batches they own. _index and _sorted rely on the same thing.
RenderBatch& RenderList::BatchFor(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                                  bool blended)
{
    // Settled before the key is made: with a see-through material, tints of alpha 1 and 0.5 share
    // a batch, while with an opaque one they get two.
    blended = blended || material->IsTransparent();
    const Key key{mesh.get(), material.get(), blended};
    if (auto it = _index.find(key); it != _index.end())
        return *it->second;
    // Slots below _used belong to this build. With 3 slots all taken, a fourth is added and handed
    // out as index 3.
    if (_used == _pool.size())
        _pool.push_back(std::make_unique<RenderBatch>());
    // The slot may still describe a batch of an earlier build, so every field is set again.
    // Clearing the instances keeps their capacity.
    RenderBatch& b = *_pool[_used++];
    b.mesh = mesh;
    b.material = material;
    b.shadow = false;
    b.blended = blended;
    b.instances.clear();
    _index.emplace(key, &b);
    return b;
}

void RenderList::Build(const Camera& camera, RenderStats& stats)
{
    // Keys are raw addresses and the values point at last build's batches. A leftover entry could
    // return a slot at or above _used, which the sort never visits.
    _index.clear();
    for (size_t i = 0; i < _used; ++i) // let go of meshes and materials no longer drawn
        _pool[i]->instances.clear();
    _used = 0;

    const Frustum frustum = camera.frustum();
    const uint32_t mask = camera.cullingMask;
    const int64_t frame = Time::FrameCount();
    const RenderSettings& settings = RenderSettings::Current();
    const float shadowAlpha = settings.blobShadowAlpha;
    std::shared_ptr<Mesh> disc;
    // On-screen height of an upright object h units tall at depth d in front of the camera: h * pixelsPerUnit
    // / d pixels; low detail below the setting's pixels, i.e. where h * pixelsPerUnit < pixels * d.
    const Transform& eye = camera.transform();
    const Vec3 eyePosition = eye.position(), eyeForward = eye.forward();
    // The clamp keeps the tangent away from 0 and from its pole at 90 degrees. For 1080 pixels and
    // a 60 degree view: 1080 / (2 * 0.577) is about 935.
    const float pixelsPerUnit = static_cast<float>(camera.pixelHeight()) /
                                (2.0f * std::tan(0.5f * std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kDeg2Rad));
    const float lowDetailPixels = settings.lowDetailBelowPixels;

    for (MeshRenderer* r : MeshRenderer::All()) {
        ++stats.renderers;
        const int layer = r->gameObject().layer;
        // The range test must come before the shift, which is undefined for a negative count or
        // one above 31. Renderers without a mesh or material count as culled too, so renderers
        // grows by culled plus visible.
        if (!r->mesh || !r->material || layer < 0 || layer > 31 || !((mask >> layer) & 1u)) {
            ++stats.culled;
            continue;
        }
        const Mat4& model = r->transform().localToWorldMatrix();
        if (!frustum.TestBounds(r->mesh->bounds().Transformed(model))) {
            ++stats.culled;
            continue;
        }
        ++stats.visible;
        r->_lastVisibleFrame = frame;
        if (const std::shared_ptr<Mesh>& low = r->mesh->lowDetail; low && lowDetailPixels > 0) {
            // Column 3 of the matrix is the object's position, and the length of column 1 is its
            // scale along its own y axis.
            const Vec3 at{model(0, 3), model(1, 3), model(2, 3)};
            const float depth = Vec3::Dot(at - eyePosition, eyeForward);
            const float scaleY = Vec3{model(0, 1), model(1, 1), model(2, 1)}.Magnitude();
            const float height = r->mesh->bounds().size().y * scaleY;
            // A pivot level with or behind the camera keeps the full mesh. With 900 pixels per
            // unit, height 2 and a limit of 30, low detail starts just beyond depth 60, where 1800
            // < 30 * depth.
            if (depth > 0 && height * pixelsPerUnit < lowDetailPixels * depth) {
                RenderBatch& b = BatchFor(low, r->material, r->tint.a < 1);
                b.instances.emplace_back();
                Store(b.instances.back(), model, r->tint, 0);
                ++stats.lowDetail;
                // Leaves before the blob shadow below, so an object in low detail adds no disc.
                continue;
            }
        }
        RenderBatch& b = BatchFor(r->mesh, r->material, r->tint.a < 1);
        b.instances.emplace_back();
        Store(b.instances.back(), model, r->tint, r->CurrentFrame());

        if (r->blobShadow) {
            if (!disc)
                disc = MeshLibrary::Get("disc");
            RenderBatch& s = BatchFor(disc, ShadowMaterial(), true);
            // Set after BatchFor, which hands out new slots with the flag off. It makes
            // SeeThroughSolid false, so the batch keeps its own queue.
            s.shadow = true;
            Vec3 p = r->transform().position();
            Vec3 scale = r->transform().lossyScale();
            // A mirrored object has a negative scale, hence the absolute values: radius 0.5 with
            // scale x -2 and z 1.5 gives 1.
            float radius = r->blobShadowRadius * std::max(std::fabs(scale.x), std::fabs(scale.z));
            s.instances.emplace_back();
            Store(s.instances.back(), Mat4::TRS({p.x, r->blobShadowHeight, p.z}, Quat::Identity(), {radius, 1, radius}),
                  Color(1, 1, 1, shadowAlpha), 0);
            ++stats.shadows;
        }
    }

    std::shared_ptr<Mesh> cube;
    for (ParticleEmitter* e : ParticleEmitter::All()) {
        if (!e->playing())
            continue;
        const int layer = e->gameObject().layer;
        if (layer < 0 || layer > 31 || !((mask >> layer) & 1u))
            continue;
        if (!cube)
            cube = MeshLibrary::Get("particle");
        // Looked up at the first particle that passes, so an emitter with nothing in view takes no
        // batch.
        RenderBatch* b = nullptr;
        for (const Particle& p : e->particles()) {
            // Particles shrink evenly to nothing: size 0.4 at age 1.5 of 2 gives 0.1.
            float size = e->settings.size * (1.0f - math::Clamp01(p.age / p.lifetime));
            if (size <= 0 || !frustum.TestSphere(p.position, size))
                continue;
            if (!b)
                b = &BatchFor(cube, ParticleMaterial(), false);
            b->instances.emplace_back();
            Store(b->instances.back(), Mat4::TRS(p.position, Quat::Identity(), Vec3::One() * size), p.color, 0);
            ++stats.particles;
        }
    }

    _sorted.clear();
    for (size_t i = 0; i < _used; ++i)
        if (!_pool[i]->instances.empty())
            _sorted.push_back(_pool[i].get());
    // See-through solids draw after everything opaque, whatever their material's queue: an opaque material
    // drawn blended (a renderer fading through its tint) then shows the crowd behind it instead of hiding it.
    auto queue = [](const RenderBatch* b) {
        // Raises a lower queue to the transparent one but leaves a higher queue alone.
        const int q = b->material->renderQueue;
        return b->SeeThroughSolid() ? std::max(q, Material::kQueueTransparent) : q;
    };
    // Stable, so batches of equal queue stay in the order in which they were first needed.
    std::stable_sort(_sorted.begin(), _sorted.end(),
                     [&](const RenderBatch* a, const RenderBatch* b) { return queue(a) < queue(b); });
    for (const RenderBatch* b : _sorted) {
        ++stats.batches;
        const int n = static_cast<int>(b->instances.size());
        stats.instances += n;
        stats.triangles += n * b->mesh->triangleCount();
    }
    // Drop references held by pool entries that this frame did not use.
    for (size_t i = _used; i < _pool.size(); ++i) {
        // The pool's shared pointers would otherwise keep unused assets alive. The batch and its
        // instance storage stay for later builds.
        _pool[i]->mesh.reset();
        _pool[i]->material.reset();
    }
}

} // namespace engine
