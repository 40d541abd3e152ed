#pragma once
// Position, rotation and scale of a GameObject, relative to its parent. World values are cached and
// recomputed when this transform or an ancestor changes.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *_owner; }

    Vec3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p);
    Quat localRotation() const { return _localRotation; }
    void SetLocalRotation(Quat q);
    Vec3 localScale() const { return _localScale; }
    void SetLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    /// World scale, ignoring any skew a rotated parent with non-uniform scale would add.
    Vec3 lossyScale() const;
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    Vec3 forward() const { return rotation() * Vec3::Forward(); }

    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 eulerDegrees) { SetLocalRotation(_localRotation * Quat::Euler(eulerDegrees)); }
    void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::Up());

    Transform* parent() const { return _parent; }
    /// Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
    /// Moves this transform to the front of its parent's children (UI: drawn behind its siblings).
    void SetAsFirstSibling();
    Transform* Find(const char* childName) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vec3 TransformPoint(Vec3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return rotation().Inverse() * d; }

    /// Grows every time this transform or an ancestor moves. Systems that mirror transforms (physics,
    /// culling) compare it with the value they saw last.
    uint32_t changeStamp() const { return _changeStamp; }

private:
    void MarkDirty();
    void DetachFromParent();

    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition;
    Quat _localRotation;
    Vec3 _localScale = Vec3::One();
    mutable Mat4 _world;
    mutable Quat _worldRotation;
    mutable bool _dirty = true;
    uint32_t _changeStamp = 0;

    friend class GameObject;
    friend class Scene;
};

} // namespace engine
