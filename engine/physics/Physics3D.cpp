/*
 * Casts rays against a global list of boxes. BoxCollider3D adds and removes itself, and its _index
 * records its slot, so removal needs no search. Each cast goes through ForEachHit, which
 * normalizes the direction, filters boxes by state and layer and passes those that HitBox accepts
 * to a callback. Raycast keeps the nearest hit, while RaycastAll gathers them all and sorts them.
 */
#include "engine/physics/Physics3D.h"

#include <algorithm>
#include <limits>

#include "engine/physics/BoxCollider3D.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

std::vector<BoxCollider3D*> g_boxes;

/// Slab test in the box's local space. The ray is mapped with the inverse node matrix, which keeps the ray
/// parameter, so t is the world distance along the unit world direction.
bool HitBox(const BoxCollider3D& box, Vec3 origin, Vec3 dir, float maxDistance, RaycastHit3D& hit)
{
    const Transform& t = box.transform();
    const Mat4& world = t.localToWorldMatrix();
    Mat4 inv = world.Inverse();
    Vec3 o = inv.MultiplyPoint(origin);
    Vec3 d = inv.MultiplyVector(dir);
    // Half extents are taken as absolute values below, so a negative size still gives lo <= hi.
    Vec3 half = Vec3::Scale(box.size, {0.5f, 0.5f, 0.5f});
    Vec3 lo = box.center - Vec3{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    Vec3 hi = box.center + Vec3{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};

    // The interval starts as the whole ray, [0, maxDistance], and each axis narrows it; the ray
    // hits if something is left after all three.
    float tEnter = 0, tExit = maxDistance;
    int enterAxis = -1;
    float enterSign = 0;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, los[3] = {lo.x, lo.y, lo.z},
                his[3] = {hi.x, hi.y, hi.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces would divide by almost zero. It either lies between
        // them and leaves the interval alone, or misses the box.
        if (std::fabs(ds[axis]) < 1e-12f) {
            if (os[axis] < los[axis] || os[axis] > his[axis])
                return false;
            continue;
        }
        float invD = 1.0f / ds[axis];
        // With faces at -0.5 and 0.5, an origin of -2 and direction 1 give t0 = 1.5 and t1 = 2.5.
        // From 2 with direction -1 they come out as 2.5 and 1.5, so they are swapped and the ray
        // enters by the high face.
        float t0 = (los[axis] - os[axis]) * invD, t1 = (his[axis] - os[axis]) * invD;
        float sign = -1; // entering through the low face: its outward normal is -axis
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        // The latest entry over the axes is where the ray truly enters the box, so its axis
        // supplies the normal. An entry at exactly 0 does not count, so a ray starting on a face
        // is treated as starting inside.
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit)
            return false;
    }
    hit.collider = const_cast<BoxCollider3D*>(&box);
    hit.gameObject = &box.gameObject();
    hit.distance = tEnter;
    hit.point = origin + dir * tEnter;
    if (enterAxis < 0) {
        hit.normal = -dir; // started inside
    } else {
        // Normals map with the inverse transpose: row `enterAxis` of the inverse matrix.
        Vec3 n{inv(enterAxis, 0), inv(enterAxis, 1), inv(enterAxis, 2)};
        hit.normal = (n * enterSign).Normalized();
    }
    return true;
}

template <typename F>
void ForEachHit(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, F&& fn)
{
    Vec3 dir = direction.Normalized();
    // Written as a negation so that a NaN distance is refused too; an infinite one is allowed.
    if (dir == Vec3{} || !(maxDistance >= 0))
        return;
    for (BoxCollider3D* box : g_boxes) {
        if (!box->isActiveAndEnabled() || !LayerMask::Contains(layerMask, box->gameObject().layer))
            continue;
        RaycastHit3D hit;
        if (HitBox(*box, origin, dir, maxDistance, hit))
            fn(hit);
    }
}

} // namespace

void Physics3D::Add(BoxCollider3D& box)
{
    // SIZE_MAX marks a box that is not listed, which makes a repeated Add harmless.
    if (box._index != SIZE_MAX)
        return;
    box._index = g_boxes.size();
    g_boxes.push_back(&box);
}

void Physics3D::Remove(BoxCollider3D& box)
{
    if (box._index == SIZE_MAX)
        return;
    // The last box fills the gap, so removal takes constant time but changes the list order:
    // removing slot 1 of 4 moves the box from slot 3 to slot 1. The removed box's index is reset
    // last because it may itself be the last box, whose index was just written.
    BoxCollider3D* last = g_boxes.back();
    g_boxes[box._index] = last;
    last->_index = box._index;
    g_boxes.pop_back();
    box._index = SIZE_MAX;
}

size_t Physics3D::ColliderCount() { return g_boxes.size(); }

bool Physics3D::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit3D& hit, uint32_t layerMask)
{
    hit = {};
    float best = std::numeric_limits<float>::infinity();
    ForEachHit(origin, direction, maxDistance, layerMask, [&](const RaycastHit3D& h) {
        // Strictly less, so of two boxes at the same distance the one earlier in the list wins.
        if (h.distance < best) {
            best = h.distance;
            hit = h;
        }
    });
    return hit.collider != nullptr;
}

RaycastHit3D Physics3D::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask)
{
    RaycastHit3D hit;
    Raycast(origin, direction, maxDistance, hit, layerMask);
    return hit;
}

std::vector<RaycastHit3D> Physics3D::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask)
{
    std::vector<RaycastHit3D> hits;
    RaycastAll(origin, direction, maxDistance, layerMask, hits);
    return hits;
}

void Physics3D::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                           std::vector<RaycastHit3D>& hits)
{
    hits.clear();
    ForEachHit(origin, direction, maxDistance, layerMask, [&](const RaycastHit3D& h) { hits.push_back(h); });
    // Insertion sort: a handful of hits, and std::stable_sort may allocate a buffer.
    for (size_t i = 1; i < hits.size(); ++i)
        for (size_t j = i; j > 0 && hits[j].distance < hits[j - 1].distance; --j)
            std::swap(hits[j], hits[j - 1]);
}

} // namespace engine
