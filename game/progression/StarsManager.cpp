/*
 * Looks up stars by final place and keeps the upgrade level twice, in the loader's StarsConfig as
 * a cache and in BinaryPrefs as the store. Reads try the cache first and fill it from the store;
 * writes update both.
 */
#include "game/progression/StarsManager.h"

#include <algorithm>

#include "engine/ui/Localization.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/StarsConfig.h"

namespace game {

StarsManager& StarsManager::Instance()
{
    static StarsManager instance;
    return instance;
}

int StarsManager::GetStarsForPosition(const StarsConfig& stars, int position)
{
    // Place 1 is index 0; place 0 gives -1 and must be caught before the cast to size_t makes it
    // huge.
    const int i = position - 1;
    if (i < 0)
        return 1;
    if (i < static_cast<int>(stars.StarRewards.size()))
        return stars.StarRewards[static_cast<size_t>(i)];
    return 1;
}

int StarsManager::GetStarsForPosition(int position) const
{
    return GetStarsForPosition(Config<StarsConfig>(), position);
}

int StarsManager::UpgradeLevel() const
{
    StarsConfig* stars = ConfigState<StarsConfig>();
    // A negative cached level means not loaded yet; without a config every call reads the store.
    if (stars && stars->_upgradeLevel >= 0)
        return stars->_upgradeLevel;
    // The stored level is used as it is (the opponents' ranks go up to 14); a hostile negative reads as 0.
    const int level = std::max(0, BinaryPrefs::GetInt(GameConstants::UpgradeLevel, 0));
    if (stars)
        stars->_upgradeLevel = level;
    return level;
}

void StarsManager::SetUpgradeLevel(int level)
{
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds cross.
    const int clamped = std::clamp(level, 0, std::max(0, Config<StarsConfig>().MaxUpgradeLevel));
    if (StarsConfig* stars = ConfigState<StarsConfig>())
        stars->_upgradeLevel = clamped;
    BinaryPrefs::SetInt(GameConstants::UpgradeLevel, clamped);
}

std::string StarsManager::RankPhrase(int objective)
{
    switch (objective) {
    case 3:
        return "_SILVER";
    case 6:
        return "_GOLD";
    case 9:
        return "_DIAMOND";
    case 12:
        return "_PLATINUM";
    default:
        return "";
    }
}

std::string StarsManager::RankDescription(const std::string& descriptionKey, int objective)
{
    std::string text = engine::Localization::Get(descriptionKey);
    const std::string rank = engine::Localization::Get(RankPhrase(objective));
    // The search resumes after the inserted phrase, so a phrase containing {X} cannot loop
    // forever.
    for (size_t at = text.find("{X}"); at != std::string::npos; at = text.find("{X}", at + rank.size()))
        text.replace(at, 3, rank);
    return text;
}

} // namespace game
