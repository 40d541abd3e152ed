/*
 * Keeps one slot with the current tween manager and steps its tweens from an engine hook. Current
 * makes the manager on demand and ties it to the running engine. Advance walks the list by index,
 * so nothing may be erased while a pass runs; killed tweens stay listed until Prune. Tweens that
 * have joined a sequence are skipped by the passes and counts, and Prune drops them too.
 */
#include "engine/scene/TweenManager.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TweenCore.h"

namespace engine {
namespace {

std::unique_ptr<TweenManager>& Slot()
{
    static std::unique_ptr<TweenManager> manager;
    return manager;
}

// Lives inside the Animation hook. The engine drops its hooks when it is destroyed, and with them this guard,
// which takes the engine's tweens along: the next engine (often at the same address) starts with none.
struct EngineGuard {
    EngineGuard() = default;
    EngineGuard(const EngineGuard&) = delete;
    EngineGuard& operator=(const EngineGuard&) = delete;
    ~EngineGuard() { Slot().reset(); }
};

} // namespace

TweenManager::TweenManager() = default;

TweenManager::~TweenManager()
{
    for (auto& tween : _tweens)
        tween->Release();
}

TweenManager& TweenManager::Current()
{
    auto& slot = Slot();
    if (!slot)
        slot = std::make_unique<TweenManager>();
    // The manager may be made before an engine runs, so hooking is tried again on later calls. The
    // flag stops a second hook, which would advance every tween twice a frame.
    if (!slot->_hooked) {
        if (Engine* engine = Engine::Current()) {
            slot->_hooked = true;
            // The lambda shares ownership of the guard, so the guard's destructor empties the slot
            // when the last copy of the hook goes.
            auto guard = std::make_shared<EngineGuard>();
            engine->AddHook(FramePhase::Animation, [guard] {
                if (auto& manager = Slot())
                    manager->Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
            });
        }
    }
    return *slot;
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween)
{
    if (tween)
        _tweens.push_back(std::move(tween));
}

void TweenManager::Advance(float scaledDelta, float realDelta)
{
    // A callback may call Advance again. Only the outermost pass clears the flag and prunes, so
    // the indices of an outer loop never shift.
    const bool outer = !_advancing;
    _advancing = true;
    const size_t count = _tweens.size(); // tweens made by callbacks wait for the next pass
    for (size_t i = 0; i < count; ++i) {
        // Holds its own reference: a callback that adds a tween can reallocate _tweens during
        // GoTo.
        std::shared_ptr<TweenCore> tween = _tweens[i];
        if (tween->killed || tween->parent)
            continue;
        if (!tween->TargetAlive()) {
            tween->Kill(false);
            continue;
        }
        if (tween->paused)
            continue;
        // With a scaled delta of 0 and a real delta of 0.02, a realTime tween at 1.0 moves to 1.02
        // while the others stay put.
        tween->GoTo(tween->position + (tween->realTime ? realDelta : scaledDelta));
        if (tween->completed && !tween->killed)
            tween->Kill(false);
    }
    if (outer) {
        _advancing = false;
        Prune();
    }
}

void TweenManager::Prune()
{
    std::erase_if(_tweens, [](const std::shared_ptr<TweenCore>& t) { return t->killed || t->parent; });
}

int TweenManager::KillAll(bool complete)
{
    // Walks a copy, because callbacks run by Kill may add tweens to _tweens.
    auto tweens = _tweens;
    int killed = 0;
    for (auto& tween : tweens)
        if (!tween->killed && !tween->parent) {
            tween->Kill(complete);
            ++killed;
        }
    if (!_advancing)
        Prune();
    return killed;
}

int TweenManager::Kill(const Object& target, bool complete)
{
    const Lifetime* life = target.LifetimeToken().get();
    auto tweens = _tweens;
    int killed = 0;
    // Targets match by the address of their lifetime token. hasTarget is tested first because a
    // tween without a target also locks to null.
    for (auto& tween : tweens)
        if (!tween->killed && !tween->parent && tween->hasTarget && tween->target.lock().get() == life) {
            tween->Kill(complete);
            ++killed;
        }
    if (!_advancing)
        Prune();
    return killed;
}

size_t TweenManager::ActiveCount() const
{
    return static_cast<size_t>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->killed && !t->parent; }));
}

bool TweenManager::IsTweening(const Object& target) const
{
    const Lifetime* life = target.LifetimeToken().get();
    return std::any_of(_tweens.begin(), _tweens.end(), [&](const auto& t) {
        return !t->killed && !t->parent && t->hasTarget && t->target.lock().get() == life;
    });
}

} // namespace engine
