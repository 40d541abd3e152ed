/*
 * Shows how many minions a reward adds, as "+" and a number; the first reward and later ones read
 * different constants.
 */
#include "game/ui/HomeRewardText.h"

#include "game/boot/GameConstants.h"
#include "game/ui/UIBuild.h"

namespace game {

std::string HomeRewardText::Label() const
{
    const GameConstants& constants = Constants();
    return "+" +
           std::to_string(IsFirstReward ? constants.RVAdditionalMinionCount : constants.RVBiggerAdditionalMinionCount);
}

void HomeRewardText::Refresh() { ui::SetText(text.Get(), Label()); }

} // namespace game
