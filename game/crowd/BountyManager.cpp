/*
 * Draws one opposing team as the wanted one and later tells whether a given team is it.
 * BountyIndex carries the choice from SetBounty to CheckBountyKill; the pop-up and the leader's
 * mark are skipped when absent.
 */
#include "game/crowd/BountyManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/BountyUIManager.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"

namespace game {

void BountyManager::SetBounty()
{
    int last = Constants().TeamCount;
    // A map with fewer start points than TeamCount fields fewer teams: a bounty beyond them could never die.
    const MinionManager* registry = MinionManager::Instance();
    if (registry)
        last = std::min(last, registry->GetNbTeam());
    // Team 1 is the player's, so fewer than two teams leave nobody to draw. Index 0 makes
    // CheckBountyKill answer false.
    if (last < 2) {
        BountyIndex = 0;
        return;
    }
    BountyIndex = engine::Random::Range(2, last + 1);
    engine::Log::Info("[BountyManager] wanted: team " + std::to_string(BountyIndex));
    if (BountyUIManager* ui = BountyUIManager::Instance())
        ui->Show(BountyIndex);
    if (MinionLeader* leader = registry ? registry->GetLeader(BountyIndex) : nullptr)
        leader->SetBounty();
}

bool BountyManager::CheckBountyKill(int teamId)
{
    // The index is kept after a match, so asking again about the same team gives true again.
    if (BountyIndex <= 0 || teamId != BountyIndex)
        return false;
    if (BountyUIManager* ui = BountyUIManager::Instance())
        ui->SetCompleted();
    return true;
}

} // namespace game
