/*
 * Keeps each node's local position, rotation and scale as the source of truth and derives world
 * values from them on demand. Setters write local fields and then call MarkDirty, which spreads
 * down the subtree; the next world read rebuilds the cached matrix and rotation, going up through
 * the parents first. World-space setters convert their input into the parent's space before
 * storing it. Parent and child pointers are changed together, so both sides of the link agree.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Check.h"
#include "engine/scene/GameObject.h"

namespace engine {

// A clean node must not sit below a stale one, so the mark goes down to all descendants. The stamp
// grows before the early return, so a change counts even when the cache is already stale. A stale
// node with children still recurses, because their stamps must grow too.
void Transform::MarkDirty()
{
    ++_changeStamp;
    if (_dirty && _children.empty())
        return;
    _dirty = true;
    for (Transform* child : _children)
        child->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p)
{
    _localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat q)
{
    _localRotation = q.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s)
{
    _localScale = s;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const
{
    if (_dirty) {
        Mat4 local = Mat4::TRS(_localPosition, _localRotation, _localScale);
        if (_parent) {
            // The recursive call refreshes a stale parent before its matrix is used.
            _world = _parent->localToWorldMatrix() * local;
            _worldRotation = (_parent->rotation() * _localRotation).Normalized();
        } else {
            _world = local;
            _worldRotation = _localRotation;
        }
        _dirty = false;
    }
    return _world;
}

Vec3 Transform::position() const
{
    if (!_parent)
        return _localPosition;
    const Mat4& m = localToWorldMatrix();
    return {m(0, 3), m(1, 3), m(2, 3)};
}

void Transform::SetPosition(Vec3 p) { SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p); }

Quat Transform::rotation() const
{
    if (!_parent)
        return _localRotation;
    // Called for its side effect: it brings _worldRotation up to date.
    localToWorldMatrix();
    return _worldRotation;
}

void Transform::SetRotation(Quat q) { SetLocalRotation(_parent ? _parent->rotation().Inverse() * q : q); }

void Transform::SetPositionAndRotation(Vec3 p, Quat q)
{
    // Writing both fields before one MarkDirty walks the subtree once and raises the stamp by one,
    // not two.
    if (_parent) {
        _localPosition = _parent->InverseTransformPoint(p);
        _localRotation = (_parent->rotation().Inverse() * q).Normalized();
    } else {
        _localPosition = p;
        _localRotation = q.Normalized();
    }
    MarkDirty();
}

Vec3 Transform::lossyScale() const
{
    Vec3 s = _localScale;
    for (Transform* t = _parent; t; t = t->_parent)
        s = Vec3::Scale(s, t->_localScale);
    return s;
}

// The recursion starts at the root, so p is already in the parent's space when this level is
// undone. With no rotation, position x 10 and scale x 2, a parent-space x of 14 becomes (14 - 10)
// / 2 = 2. An axis with zero scale yields 0.
Vec3 Transform::InverseTransformPoint(Vec3 p) const
{
    // Undo translation, rotation and scale one level at a time: cheaper and steadier than a matrix inverse.
    Vec3 local = _parent ? _parent->InverseTransformPoint(p) : p;
    local = _localRotation.Inverse() * (local - _localPosition);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(local.x, _localScale.x), safeDiv(local.y, _localScale.y), safeDiv(local.z, _localScale.z)};
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp)
{
    Vec3 dir = worldTarget - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (dir.SqrMagnitude() > 1e-12f)
        SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::DetachFromParent()
{
    if (!_parent)
        return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    if (newParent == _parent)
        return;
    // A node under itself would make the hierarchy a loop: the node keeps its parent.
    for (Transform* t = newParent; t; t = t->_parent)
        if (!THRONG_CHECK(t != this))
            return;
    // World values depend on the old parent, so they are read before detaching.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    DetachFromParent();
    _parent = newParent;
    if (newParent)
        newParent->_children.push_back(this);
    if (worldPositionStays) {
        Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3::One();
        // World scale 6 under a parent of scale 2 gives local 3; under a parent of scale 0 it
        // stays 6.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        _localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
        _dirty = true;
        SetPositionAndRotation(worldPos, worldRot);
    } else {
        MarkDirty();
    }
    _owner->OnParentChanged();
}

void Transform::SetAsFirstSibling()
{
    if (!_parent)
        return;
    auto& siblings = _parent->_children;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // Children [A, B, C] with C moved become [C, A, B]; the others keep their order.
    if (it != siblings.end())
        std::rotate(siblings.begin(), it, it + 1);
}

// Searches direct children only; the first match in sibling order wins.
Transform* Transform::Find(const char* childName) const
{
    for (Transform* child : _children)
        if (child->gameObject().name == childName)
            return child;
    return nullptr;
}

int Transform::GetSiblingIndex() const
{
    if (!_parent)
        return 0;
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetAsLastSibling()
{
    if (!_parent)
        return;
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    s.push_back(this);
}

} // namespace engine
