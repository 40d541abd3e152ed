#include "game/skins/SkinUnlocker.h"

#include "game/match/GameManager.h"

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
    const GameManager* match = GameManager::Instance();
    const bool home = match && match->IsOnHome() && match->MapLoaded();
    if ((home || forcePopup) && Receiver_()) {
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
