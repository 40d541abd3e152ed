/*
 * Owns the link between the engine's components and the Box2D world held in _impl, and answers
 * spatial queries on it. Components enabled before a world exists wait in two global lists, which
 * the constructor drains after making itself current. Queries call Join before they read the
 * world, then gather candidates twice, from Box2D's tree and from EachSensorFixture, and pass both
 * through the same callback so that one set of filters applies. Fixtures lead back to their
 * colliders through the user data pointer.
 */
#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld2DImpl.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace engine {
namespace {

// The most recently constructed world; it is not owned here.
PhysicsWorld2D* g_current = nullptr;
std::vector<Collider2D*> g_waitingColliders;
std::vector<Rigidbody2D*> g_waitingBodies;

template <typename T>
void EraseOne(std::vector<T*>& v, T* item)
{
    auto it = std::find(v.begin(), v.end(), item);
    if (it != v.end())
        v.erase(it);
}

// Reads the layer and active state from the object at query time, so a change to either counts at
// once, even before the fixture's own filter is updated.
bool Usable(const Collider2D* c, uint32_t mask)
{
    return c && LayerMask::Contains(mask, c->gameObject().layer) && c->gameObject().activeInHierarchy();
}

} // namespace

// The search keeps the list free of duplicates, which matters because StopWaiting erases one entry
// at most.
void WaitForWorld(Collider2D& c)
{
    if (std::find(g_waitingColliders.begin(), g_waitingColliders.end(), &c) == g_waitingColliders.end())
        g_waitingColliders.push_back(&c);
}
void WaitForWorld(Rigidbody2D& rb)
{
    if (std::find(g_waitingBodies.begin(), g_waitingBodies.end(), &rb) == g_waitingBodies.end())
        g_waitingBodies.push_back(&rb);
}
void StopWaiting(Collider2D& c) { EraseOne(g_waitingColliders, &c); }
void StopWaiting(Rigidbody2D& rb) { EraseOne(g_waitingBodies, &rb); }

// ---------------------------------------------------------------------------------------------------------------

PhysicsWorld2D::PhysicsWorld2D() : _impl(std::make_unique<PhysicsWorld2DImpl>(*this))
{
    g_current = this;
    // The waiting lists are swapped into locals first, so the loops below walk vectors that no
    // call to WaitForWorld or StopWaiting can change under them.
    std::vector<Rigidbody2D*> bodies;
    std::swap(bodies, g_waitingBodies);
    std::vector<Collider2D*> colliders;
    std::swap(colliders, g_waitingColliders);
    // Bodies are made before colliders are added, so that a waiting collider can find the body it
    // belongs to.
    for (Rigidbody2D* rb : bodies)
        if (rb->isActiveAndEnabled())
            _impl->EnsureBody(*rb);
    // A collider that already has a record is skipped, so it is not added twice.
    for (Collider2D* c : colliders)
        if (c->isActiveAndEnabled() && !c->_record)
            _impl->AddCollider(*c);
}

PhysicsWorld2D::~PhysicsWorld2D()
{
    // A newer world may have taken over as current, and destroying an older one must not clear it.
    // The body of the destructor runs before _impl is destroyed, so Current() no longer returns
    // this world during that teardown.
    if (g_current == this)
        g_current = nullptr;
}

PhysicsWorld2D* PhysicsWorld2D::Current() { return g_current; }

void PhysicsWorld2D::Simulate(float dt) { _impl->Simulate(dt); }
void PhysicsWorld2D::SyncTransforms() { _impl->Sync(); }

void PhysicsWorld2D::SetIterations(int velocityIterations, int positionIterations)
{
    // Both counts are held at 1 or more, so 0 or a negative value still leaves one pass of each
    // solver.
    _impl->velocityIterations = std::max(1, velocityIterations);
    _impl->positionIterations = std::max(1, positionIterations);
}
int PhysicsWorld2D::velocityIterations() const { return _impl->velocityIterations; }
int PhysicsWorld2D::positionIterations() const { return _impl->positionIterations; }

void PhysicsWorld2D::SetLayerCollisionMatrix(const LayerCollisionMatrix& matrix)
{
    _impl->matrix = matrix;
    // Box2D caches the filter's verdict in existing contacts. Refilter flags them for a new check,
    // without which pairs already in contact would go on under the old matrix.
    for (BodyRecord* rec : _impl->records)
        for (b2Fixture* f = rec->body->GetFixtureList(); f; f = f->GetNext())
            f->Refilter();
}
const LayerCollisionMatrix& PhysicsWorld2D::layerCollisionMatrix() const { return _impl->matrix; }

void PhysicsWorld2D::SetSensorBodies(bool enabled)
{
    // RecheckAll goes over the world again, so an unchanged setting returns before it.
    if (_impl->sensorBodies == enabled)
        return;
    _impl->sensorBodies = enabled;
    _impl->RecheckAll();
}
bool PhysicsWorld2D::sensorBodies() const { return _impl->sensorBodies; }

Collider2D* PhysicsWorld2D::ColliderOf(const void* fixture)
{
    // The user data holds the collider's address as an integer; a fixture that carries none gives
    // null, which Usable rejects.
    return fixture ? reinterpret_cast<Collider2D*>(
                         const_cast<b2Fixture*>(static_cast<const b2Fixture*>(fixture))->GetUserData().pointer)
                   : nullptr;
}

const PhysicsWorld2D::Profile& PhysicsWorld2D::lastProfile() const { return _impl->profile; }

int PhysicsWorld2D::bodyCount() const { return _impl->world.GetBodyCount(); }

int PhysicsWorld2D::touchingContactCount() const
{
    // Sensor pairs are counted apart from Box2D's contacts. A Box2D contact exists as soon as two
    // bounding boxes overlap, so those not really touching are left out.
    int n = static_cast<int>(_impl->SensorPairCount());
    for (const b2Contact* c = _impl->world.GetContactList(); c; c = c->GetNext())
        n += c->IsTouching() ? 1 : 0;
    return n;
}

uint64_t PhysicsWorld2D::stepCount() const { return _impl->steps; }

void PhysicsWorld2D::ColliderOutlines(std::vector<Vec2>& points, std::vector<ColliderOutline>& outlines,
                                      int circleSegments) const
{
    points.clear();
    outlines.clear();
    // Fewer than three points would not enclose an area.
    circleSegments = std::max(circleSegments, 3);
    for (const BodyRecord* rec : _impl->records) {
        const b2Transform& xf = rec->body->GetTransform();
        for (const Collider2D* c : rec->colliders) {
            if (!c->_fixture)
                continue;
            // All outlines share one point array, and each names its slice by first index and
            // count. A box followed by a circle of 12 segments gives slices (0, 4) and (4, 12).
            // The count is filled in once the points are in; a shape that is neither circle nor
            // polygon keeps 0.
            ColliderOutline o{c, c->gameObject().layer, c->isTrigger(), static_cast<int>(points.size()), 0};
            const b2Shape* shape = c->_fixture->GetShape();
            if (shape->GetType() == b2Shape::e_circle) {
                const auto* circle = static_cast<const b2CircleShape*>(shape);
                const b2Vec2 center = b2Mul(xf, circle->m_p);
                for (int k = 0; k < circleSegments; ++k) {
                    // Stops one step short of the full turn, so the first point is not repeated:
                    // with 12 segments, k = 3 is 90 degrees and the last point is at 330.
                    float a = 2.0f * b2_pi * static_cast<float>(k) / static_cast<float>(circleSegments);
                    points.push_back(
                        {center.x + circle->m_radius * std::cos(a), center.y + circle->m_radius * std::sin(a)});
                }
            } else if (shape->GetType() == b2Shape::e_polygon) {
                const auto* poly = static_cast<const b2PolygonShape*>(shape);
                for (int k = 0; k < poly->m_count; ++k)
                    points.push_back(FromB2(b2Mul(xf, poly->m_vertices[k])));
            }
            o.count = static_cast<int>(points.size()) - o.first;
            outlines.push_back(o);
        }
    }
}

// Queries ----------------------------------------------------------------------------------------------------

namespace {

// Collects the colliders that overlap a shape given in world coordinates, which is why its
// transform is the identity.
struct OverlapQuery : b2QueryCallback {
    const b2Shape* shape = nullptr;
    b2Transform identity;
    uint32_t mask = LayerMask::kAll;
    std::vector<Collider2D*>* out = nullptr;

    bool ReportFixture(b2Fixture* f) override
    {
        Collider2D* c = PhysicsWorld2D::ColliderOf(f);
        // The tree search matches enlarged bounding boxes, so the exact shape test decides. The
        // cheaper filter runs first.
        if (Usable(c, mask) && b2TestOverlap(f->GetShape(), 0, shape, 0, f->GetBody()->GetTransform(), identity))
            out->push_back(c);
        // True keeps the search going; false would end it at the first fixture.
        return true;
    }
};

// Finds the colliders that contain the start of a segment. Box2D's ray cast reports no hit for a
// circle or polygon it starts inside, so they need this test of their own.
struct StartInsideQuery : b2QueryCallback {
    b2Vec2 point;
    uint32_t mask = LayerMask::kAll;
    std::vector<RaycastHit2D>* out = nullptr;
    Vec2 normal;

    bool ReportFixture(b2Fixture* f) override
    {
        Collider2D* c = PhysicsWorld2D::ColliderOf(f);
        // Such a hit lies at the start point itself, with fraction and distance 0 and the normal
        // set by the caller.
        if (Usable(c, mask) && f->TestPoint(point))
            out->push_back({c, FromB2(point), normal, 0, 0});
        return true;
    }
};

struct SegmentQuery : b2RayCastCallback {
    uint32_t mask = LayerMask::kAll;
    float length = 0;
    size_t startInside = 0; // hits before this index were found by the start-inside test
    std::vector<RaycastHit2D>* out = nullptr;

    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* c = PhysicsWorld2D::ColliderOf(f);
        if (!Usable(c, mask))
            return -1; // ignore this fixture, keep going
        // A start on or near an edge can satisfy both tests; the collider is then listed once, as
        // a start-inside hit.
        for (size_t i = 0; i < startInside; ++i)
            if ((*out)[i].collider == c)
                return 1;
        // The fraction runs from 0 to 1 along the segment, so 0.25 of a length of 10 is a distance
        // of 2.5.
        out->push_back({c, FromB2(point), FromB2(normal), fraction, fraction * length});
        return 1; // do not clip: every collider along the segment is wanted
    }
};

} // namespace

void PhysicsWorld2D::OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask,
                                      std::vector<Collider2D*>& out) const
{
    out.clear();
    // Refuses a negative or NaN radius; a radius of 0 works as a point test.
    if (!(radius >= 0))
        return;
    b2CircleShape circle;
    circle.m_p = ToB2(center);
    circle.m_radius = radius;
    OverlapQuery q;
    q.shape = &circle;
    q.identity.SetIdentity();
    q.mask = layerMask;
    q.out = &out;
    _impl->Join();
    b2AABB box;
    box.lowerBound = circle.m_p - b2Vec2(radius, radius);
    box.upperBound = circle.m_p + b2Vec2(radius, radius);
    _impl->world.QueryAABB(&q, box);
    // The callback's return value is ignored here, as every sensor fixture is wanted.
    _impl->EachSensorFixture(box, [&](b2Fixture* f) { q.ReportFixture(f); });
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask) const
{
    std::vector<Collider2D*> out;
    OverlapCircleAll(center, radius, layerMask, out);
    return out;
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapBoxAll(Vec2 center, Vec2 size, float angle, uint32_t layerMask) const
{
    std::vector<Collider2D*> out;
    // Half extents are kept at Box2D's smallest useful length or above, since a polygon with no
    // area is not valid. A size of (4, 0) gives half extents of 2 and b2_linearSlop.
    float hx = std::max(std::fabs(size.x) * 0.5f, b2_linearSlop),
          hy = std::max(std::fabs(size.y) * 0.5f, b2_linearSlop);
    b2PolygonShape box;
    box.SetAsBox(hx, hy, ToB2(center), angle * kDeg2Rad);
    OverlapQuery q;
    q.shape = &box;
    q.identity.SetIdentity();
    q.mask = layerMask;
    q.out = &out;
    b2AABB aabb;
    box.ComputeAABB(&aabb, q.identity, 0);
    _impl->Join();
    _impl->world.QueryAABB(&q, aabb);
    _impl->EachSensorFixture(aabb, [&](b2Fixture* f) { q.ReportFixture(f); });
    return out;
}

std::vector<RaycastHit2D> PhysicsWorld2D::LinecastAll(Vec2 start, Vec2 end, uint32_t layerMask) const
{
    std::vector<RaycastHit2D> out;
    Vec2 d = end - start;
    float length = d.Magnitude();

    _impl->Join();
    StartInsideQuery inside;
    inside.point = ToB2(start);
    inside.mask = layerMask;
    inside.out = &out;
    // With no face to take a normal from, the hit looks back along the segment; a segment of no
    // length gets a zero normal.
    inside.normal = length > 0 ? -(d / length) : Vec2{};
    b2AABB point;
    // A tiny box around the start is enough to find candidates, as TestPoint settles each one.
    point.lowerBound = inside.point - b2Vec2(b2_epsilon, b2_epsilon);
    point.upperBound = inside.point + b2Vec2(b2_epsilon, b2_epsilon);
    _impl->world.QueryAABB(&inside, point);
    _impl->EachSensorFixture(point, [&](b2Fixture* f) { inside.ReportFixture(f); });

    // Box2D asserts that a ray has some length, so a segment this short is answered by the
    // start-inside test alone.
    if (length > 1e-6f) {
        SegmentQuery seg;
        seg.mask = layerMask;
        seg.length = length;
        // Must be read before the ray cast appends its own hits, or those would be taken for
        // start-inside ones.
        seg.startInside = out.size();
        seg.out = &out;
        _impl->world.RayCast(&seg, ToB2(start), ToB2(end));
        b2RayCastInput ray;
        ray.p1 = ToB2(start);
        ray.p2 = ToB2(end);
        ray.maxFraction = 1;
        b2AABB span;
        // The corners are sorted per axis because the segment may run in any direction, and a
        // bounding box needs its lower corner first.
        span.lowerBound = b2Min(ray.p1, ray.p2);
        span.upperBound = b2Max(ray.p1, ray.p2);
        _impl->EachSensorFixture(span, [&](b2Fixture* f) {
            b2RayCastOutput hit;
            if (f->RayCast(&hit, ray, 0))
                seg.ReportFixture(f, ray.p1 + hit.fraction * (ray.p2 - ray.p1), hit.normal, hit.fraction);
        });
    }
    // Hits arrive in tree order, not by distance. The stable sort also keeps start-inside hits,
    // which were added first with fraction 0, ahead of others at 0.
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
    return out;
}

std::vector<RaycastHit2D> PhysicsWorld2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                     uint32_t layerMask) const
{
    Vec2 dir = direction.Normalized();
    // Normalizing gives no usable direction for a zero vector, and the negated compare also
    // refuses a NaN distance.
    if (dir == Vec2{} || !(distance > 0))
        return {};
    return LinecastAll(origin, origin + dir * distance, layerMask);
}

RaycastHit2D PhysicsWorld2D::Linecast(Vec2 start, Vec2 end, uint32_t layerMask) const
{
    // Gathers and sorts every hit to return the first, so it costs as much as LinecastAll. A start
    // inside a collider yields that collider at distance 0.
    std::vector<RaycastHit2D> hits = LinecastAll(start, end, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

} // namespace engine
