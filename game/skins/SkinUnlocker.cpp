#include "game/skins/SkinUnlocker.h"

namespace game {

SkinUnlocker& SkinUnlocker::Instance()
{
    static SkinUnlocker unlocker;
    return unlocker;
}

void SkinUnlocker::SkinUnlocked(const Skin& skin, bool forcePopup)
{
    // A receiver is set exactly while the home screen shows; forced or not, without one the skin waits.
    (void)forcePopup;
    if (_receiver) {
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
