/*
 * Gates the top-up video offer on the config, on an earlier upgrade and on a stored countdown of
 * visits. CanBeShown does its setup on the first call, then answers from the cached members and
 * the current config. Consume closes the offer for this controller, writes the countdown that
 * later controllers read, and raises Consumed.
 */
#include "game/match/IncrementalTopUpRvController.h"

#include "engine/core/Math.h"
#include "engine/core/Preferences.h"
#include "game/boot/Config.h"
#include "game/boot/PersistenceController.h"
#include "game/config/IncrementalTopUpRvConfig.h"
#include "game/match/GameManager.h"
#include "game/match/IncrementalManager.h"

namespace game {

void IncrementalTopUpRvController::Awake()
{
    if (!RegisterInstance())
        return;
}

bool IncrementalTopUpRvController::IsOfferEnabled()
{
    const IncrementalTopUpRvConfig& config = Config<IncrementalTopUpRvConfig>();
    return config.isEnabled || config.isEnabledV2;
}

bool IncrementalTopUpRvController::CanBeShown()
{
    // Runs once per controller, so asking again on the same visit does not count twice. A stored 3
    // becomes 2, 1 and 0 over the next three controllers, and the third may show the offer.
    if (!_initialized) {
        _initialized = true;
        if (IncrementalManager* upgrades = IncrementalManager::Instance())
            _hasMadeOneUpgrade = upgrades->CrowdLevel() > 1 || upgrades->MagnetLevel() > 1 ||
                                 upgrades->KatamariLevel() > 1 || upgrades->OfflineLevel() > 1;
        // Stored at once, so a visit that ends in a crash still counts.
        _cooldown = engine::SaturatingAdd(engine::Preferences::GetInt(kCooldownKey, 0), -1);
        engine::Preferences::SetInt(kCooldownKey, _cooldown);
    }
    const IncrementalTopUpRvConfig& config = Config<IncrementalTopUpRvConfig>();
    // With V2 on, the games-played threshold decides alone and isEnabled is ignored.
    const bool allowed = config.isEnabledV2
                             ? PersistenceController::Instance().TotalGamesPlayed() >= config.firstTimeAppearanceV2
                             : config.isEnabled;
    return allowed && !_isTopupUsed && _hasMadeOneUpgrade && _cooldown <= 0;
}

void IncrementalTopUpRvController::Consume(bool rvUsed)
{
    if (rvUsed) {
        _isTopupUsed = true;
        // The video paid what the balance lacked: the balance is used up (the currency text follows the
        // change).
        if (GameManager* match = GameManager::Instance())
            match->Population().SetPopulationCurrency(0);
        // Only the stored value changes here; _isTopupUsed is what blocks this controller.
        engine::Preferences::SetInt(kCooldownKey, Config<IncrementalTopUpRvConfig>().mainMenuShowInterval);
    }
    Consumed.Invoke();
}

} // namespace game
