/*
 * Links a player to the MeshRenderer on its object and reports which frame to show. The link runs
 * both ways: the player keeps a Ref, and the renderer's _player points back at the player that
 * bound last. _index selects one of the shared clocks, and CurrentFrame asks that clock for its
 * frame.
 */
#include "engine/render/MeshAnimationPlayer.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

void MeshAnimationPlayer::Awake() { Bind(); }

void MeshAnimationPlayer::OnEnable() { Bind(); }

void MeshAnimationPlayer::OnDisable()
{
    // Cleared only while it still points here, so another player that has bound since keeps the
    // renderer.
    if (MeshRenderer* r = _renderer.Get(); r && r->_player == this)
        r->_player = nullptr;
}

void MeshAnimationPlayer::Bind()
{
    // Looked up only while the Ref is empty, so later calls are cheap and a missing renderer is
    // tried again.
    if (!_renderer)
        _renderer = Ref<MeshRenderer>(gameObject().GetComponent<MeshRenderer>());
    if (MeshRenderer* r = _renderer.Get())
        r->_player = this;
}

void MeshAnimationPlayer::SetClocks(std::vector<std::shared_ptr<AnimationClock>> clocks)
{
    _clocks = std::move(clocks);
    // A selection that still fits is kept; otherwise, or with an empty list, it returns to 0.
    if (_index >= static_cast<int>(_clocks.size()))
        _index = 0;
    Bind(); // the renderer may have been added after this player
}

void MeshAnimationPlayer::Play(int animationIndex)
{
    if (animationIndex >= 0 && animationIndex < static_cast<int>(_clocks.size()))
        _index = animationIndex;
    if (!_renderer || _renderer->_player != this)
        Bind(); // the renderer may have been added after this player
}

void MeshAnimationPlayer::Play(const std::string& animationName)
{
    // Null clocks are skipped, and the first match wins when names repeat.
    for (size_t i = 0; i < _clocks.size(); ++i)
        if (_clocks[i] && _clocks[i]->animation.name == animationName) {
            Play(static_cast<int>(i));
            return;
        }
}

const AnimationClock* MeshAnimationPlayer::currentClock() const
{
    if (_index < 0 || _index >= static_cast<int>(_clocks.size()))
        return nullptr;
    return _clocks[static_cast<size_t>(_index)].get();
}

int MeshAnimationPlayer::CurrentFrame() const
{
    const AnimationClock* c = currentClock();
    return c ? c->Frame() : 0;
}

} // namespace engine
