/*
 * Builds the button text from the tuning constants each time Refresh runs, so a changed
 * IsFirstReward or count appears only after another Refresh.
 */
#include "game/features/home_offers/HomeRewardText.h"

#include "game/boot/GameConstants.h"
#include "game/ui/UIBuild.h"

namespace game {

std::string HomeRewardText::Label() const
{
    const GameConstants& constants = Constants();
    std::string label = "+"; // two steps: GCC 12 warns falsely (-Wrestrict) on "+" + std::string
    label +=
        std::to_string(IsFirstReward ? constants.RVAdditionalMinionCount : constants.RVBiggerAdditionalMinionCount);
    return label;
}

void HomeRewardText::Refresh() { ui::SetText(text.Get(), Label()); }

} // namespace game
