#pragma once
// The optional bounty: one AI leader, drawn at the start of a match, is wanted and worth extra members.

#include "engine/scene/Component.h"

namespace game {

class BountyManager : public engine::Singleton<BountyManager> {
public:
    /// Team ID of the wanted leader; 0 while none was chosen.
    int BountyIndex = 0;

    /// Draws the wanted team among the opponents, shows the pop-up and marks that leader's arrowhead.
    void SetBounty();
    /// True when teamId is the wanted team; the pop-up then shows the bounty as completed.
    bool CheckBountyKill(int teamId);
};

} // namespace game
