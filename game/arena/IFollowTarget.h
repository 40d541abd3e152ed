#pragma once
// What the arena reads of a follow component: the object it keeps to. The camera rig's follow (CameraFollow)
// lives on the match floor above, so the transparency manager sees it only through this face. Main thread only.

namespace engine {
class GameObject;
}

namespace game {

class IFollowTarget {
public:
    /// The object followed; null when there is none or it is gone.
    virtual engine::GameObject* Target() const = 0;

protected:
    ~IFollowTarget() = default;
};

} // namespace game
