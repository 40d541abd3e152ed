#include "game/skins/SkinUnlocker.h"

namespace game {

namespace {
// Per thread: hosts that run on threads of their own (the soak's) each have their process's unlocker.
thread_local SkinUnlocker* installed = nullptr;
} // namespace

SkinUnlocker& SkinUnlocker::Instance()
{
    thread_local SkinUnlocker own;
    return installed ? *installed : own;
}

void SkinUnlocker::Install(SkinUnlocker* unlocker) { installed = unlocker; }

void SkinUnlocker::SkinUnlocked(const Skin& skin, bool forcePopup)
{
    // Forced or not, without a home screen to show it on the skin waits; the home screen's receiver outlives
    // the home screen showing (it goes with the scene), so the match says whether it still shows.
    (void)forcePopup;
    if (_receiver && (!_onHome || _onHome())) {
        _receiver(skin);
        return;
    }
    _skinsToUnlock.push_back(skin);
}

std::vector<Skin> SkinUnlocker::GetSkinsToUnlock()
{
    std::vector<Skin> out;
    out.swap(Instance()._skinsToUnlock);
    return out;
}

} // namespace game
