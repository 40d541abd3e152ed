/*
 * Replaces one preference key with a launch count, so a second run finds nothing to do.
 */
#include "game/progression/Migration.h"

#include "engine/core/Preferences.h"

namespace game {

bool Migration::Run()
{
    if (!engine::Preferences::HasKey(kFirstLaunch))
        return false;
    engine::Preferences::SetInt(kAppLaunchCount, 2);
    engine::Preferences::DeleteKey(kFirstLaunch);
    return true;
}

} // namespace game
