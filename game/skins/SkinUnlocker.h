#pragma once
// Tells the player a skin was unlocked. On the home screen the announcement shows at once; anywhere else (a
// match, its results) it waits until the next home screen collects it, so that unlocks made during a match are
// announced one by one when the player is back home. There is one unlocker for the process: the game scene
// reloads after every match, and the waiting list must outlive it. Main thread only.

#include <functional>
#include <vector>

#include "game/skins/Skin.h"

namespace game {

/// What the inventory hands its unlocks to; the base announces nothing.
class InventoryUnlock {
public:
    virtual ~InventoryUnlock() = default;
    virtual void SkinUnlocked(const Skin& skin, bool forcePopup) { (void)skin, (void)forcePopup; }
};

class SkinUnlocker : public InventoryUnlock {
public:
    /// The process's unlocker: the one the skins feature installs for the host's lifetime, else (tools, tests
    /// without a host) one of the program's own.
    static SkinUnlocker& Instance();
    /// Makes `unlocker` the process's (null: back to the program's own).
    static void Install(SkinUnlocker* unlocker);

    /// Where announcements go while the home screen shows: set by the home screen once it shows, cleared when
    /// it goes (the match starts).
    using Receiver = std::function<void(const Skin&)>;
    static void SetHomeReceiver(Receiver receiver) { Instance()._receiver = std::move(receiver); }
    /// Whether the match is on its home screen (the skins feature hands it over from the match); a receiver
    /// gets announcements only while this holds. Unset: whenever a receiver is set.
    static void SetOnHome(std::function<bool()> onHome) { Instance()._onHome = std::move(onHome); }

    /// A skin was unlocked: to the home screen at once when it shows, else queued. forcePopup asks for the
    /// popup at once wherever the player is; with no home screen to show it on, it waits like the others.
    void SkinUnlocked(const Skin& skin, bool forcePopup = false) override;
    /// The waiting announcements; the waiting list is emptied.
    static std::vector<Skin> GetSkinsToUnlock();
    /// How many announcements wait (reported at the end of a match).
    static int UnlockedSkinCount() { return static_cast<int>(Instance()._skinsToUnlock.size()); }
    /// Forgets the waiting list (a new run of the game, the tests).
    static void Clear() { Instance()._skinsToUnlock.clear(); }

private:
    std::vector<Skin> _skinsToUnlock;
    Receiver _receiver;
    std::function<bool()> _onHome;
};

} // namespace game
