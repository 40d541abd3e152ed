#pragma once
// Decides when the upgrade tabs offer the top-up video: a rewarded video that buys a level the player cannot
// afford, paid with the whole balance. Once used, the offer stays away for the rest of this scene load and
// for the next `mainMenuShowInterval` home visits that ask (the cooldown in the preference store counts them
// down, one per controller). Scene singleton, main thread only.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

class IncrementalTopUpRvController : public engine::Singleton<IncrementalTopUpRvController> {
public:
    /// Preference-store key of the cooldown: home visits left before the offer may show again.
    static constexpr const char* kCooldownKey = "IncrementalTopupRvCooldown";

    /// Whether either version of the offer is switched on (the tabs then show the new video icon).
    static bool IsOfferEnabled();

    /// The first call of this controller's life caches whether an upgrade was ever bought and counts the
    /// stored cooldown down by one, storing it at once.
    bool CanBeShown();
    /// After a top-up (rvUsed) the balance is spent and the cooldown restarts; either way the tabs refill.
    void Consume(bool rvUsed);

    /// Raised by every Consume: the tabs refill themselves.
    engine::Event<> Consumed;

    void Awake() override;

private:
    bool _isTopupUsed = false;
    bool _initialized = false;
    bool _hasMadeOneUpgrade = false;
    int _cooldown = 0;
};

} // namespace game
