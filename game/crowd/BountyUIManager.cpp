/*
 * Passes the bounty's display calls on to a single pop-up. CreatePopUp has to run or popUp be set
 * first, since Show and SetCompleted do nothing without one.
 */
#include "game/crowd/BountyUIManager.h"

#include "engine/scene/GameObject.h"
#include "game/crowd/BountyPopUp.h"
#include "game/skins/Inventory.h"

namespace game {

BountyPopUp& BountyUIManager::CreatePopUp(engine::Transform& canvas)
{
    // Repeated calls must not stack a second pop-up on the canvas.
    if (BountyPopUp* existing = popUp.Get())
        return *existing;
    BountyPopUp& created = BountyPopUp::Create(canvas);
    popUp = engine::Ref<BountyPopUp>(&created);
    return created;
}

void BountyUIManager::Show(int teamId)
{
    if (BountyPopUp* p = popUp.Get())
        p->Show(Inventory::ForTeam(teamId));
}

void BountyUIManager::SetCompleted()
{
    if (BountyPopUp* p = popUp.Get())
        p->SetCompleted();
}

} // namespace game
