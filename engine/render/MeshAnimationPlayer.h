#pragma once
// Plays a baked animation on the MeshRenderer of the same object. The player keeps no time of its own: it
// shows the frame of the shared clock that runs the current animation.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/AnimationClock.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class MeshRenderer;

class MeshAnimationPlayer : public Component {
public:
    /// One clock per animation of the mesh, in the mesh's animation order.
    void SetClocks(std::vector<std::shared_ptr<AnimationClock>> clocks);
    const std::vector<std::shared_ptr<AnimationClock>>& clocks() const { return _clocks; }

    /// Selects the animation by index; out of range leaves the current one playing.
    void Play(int animationIndex);
    /// Selects the clock whose animation has this name; unknown names are ignored.
    void Play(const std::string& animationName);
    int animationIndex() const { return _index; }
    const AnimationClock* currentClock() const;

    /// The mesh frame for the current animation at its clock's time; 0 without clocks.
    int CurrentFrame() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Bind();
    std::vector<std::shared_ptr<AnimationClock>> _clocks;
    int _index = 0;
    Ref<MeshRenderer> _renderer;
};

} // namespace engine
