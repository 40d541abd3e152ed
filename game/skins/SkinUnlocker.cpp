#include "game/skins/SkinUnlocker.h"

namespace game {

std::vector<Skin>& SkinUnlocker::Waiting()
{
    static std::vector<Skin> waiting;
    return waiting;
}

SkinUnlocker::Receiver& SkinUnlocker::Receiver_()
{
    static Receiver receiver;
    return receiver;
}

void SkinUnlocker::SkinUnlocked(const Skin& skin, bool forcePopup)
{
    // A receiver is set exactly while the home screen shows; forced or not, without one the skin waits.
    (void)forcePopup;
    if (Receiver_()) {
        Receiver_()(skin);
        return;
    }
    Waiting().push_back(skin);
}

std::vector<Skin> SkinUnlocker::GetSkinsToUnlock()
{
    std::vector<Skin> out;
    out.swap(Waiting());
    return out;
}

} // namespace game
