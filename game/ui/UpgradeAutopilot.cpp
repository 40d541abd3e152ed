/*
 * Buys upgrades by pressing the tabs' own buy buttons, one per round, and logs what was bought and
 * how each video offer was answered. Each round collects the tabs again, prefers a video offer to
 * a currency purchase, and ends the visit when nothing is left or a press changed no level. The
 * logs are static, so they outlive the component until Clear.
 */
#include "game/ui/UpgradeAutopilot.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/match/GameManager.h"
#include "game/match/IncrementalManager.h"
#include "game/ui/IncrementalPanel.h"
#include "game/ui/UpgradeMenu.h"

namespace game {

void UpgradeAutopilot::Awake()
{
    if (!RegisterInstance())
        return;
    // The seed is read once, here, so SetSeed has to run before this component awakes.
    _random.Seed(_seed ^ 0x5b0e11ULL); // apart from the gameplay and offer streams
}

void UpgradeAutopilot::Shop()
{
    UpgradeMenu* menu = UpgradeMenu::Instance();
    IncrementalManager* upgrades = IncrementalManager::Instance();
    GameManager* match = GameManager::Instance();
    if (!menu || !upgrades || !match || !menu->references.container || !menu->references.container->activeInHierarchy())
        return;
    std::vector<IncrementalPanel*> declined; // a video declined once is not offered again this visit
    // A declined video uses up a round too, so the limit bounds declines and purchases together.
    for (int purchase = 0; purchase < kMaxPurchases; ++purchase) {
        // Collected anew each round, since a purchase can change the balance, the prices and the
        // locks.
        std::vector<IncrementalPanel*> affordable, videos;
        for (int i = 0; i < 4; ++i) {
            IncrementalPanel* tab = menu->Panel(static_cast<Upgrade>(i));
            if (!tab || !tab->gameObject().activeInHierarchy() || tab->Locked() || tab->IsMaxed())
                continue;
            if (tab->RVActivated()) {
                if (std::find(declined.begin(), declined.end(), tab) == declined.end())
                    videos.push_back(tab);
            } else if (match->Population().PopulationCurrency() >= tab->CurrentPrice()) {
                affordable.push_back(tab);
            }
        }
        IncrementalPanel* tab = nullptr;
        std::string via = "currency";
        if (!videos.empty()) {
            IncrementalPanel* offered = videos.front();
            const bool topUp = offered->references.RVIconNew && offered->references.RVIconNew->activeSelf();
            // Range excludes its upper bound, as the index below relies on, so this draws 0 or 1:
            // even odds.
            const bool watch = _random.Range(0, 2) == 0;
            _answered.push_back({topUp ? "top_up" : "upgrade_video", watch ? "watch" : "decline"});
            if (watch) {
                tab = offered;
                via = topUp ? "top_up" : "video";
            } else {
                declined.push_back(offered);
                continue;
            }
        } else if (!affordable.empty()) {
            tab = affordable[static_cast<size_t>(_random.Range(0, static_cast<int>(affordable.size())))];
        } else {
            return;
        }
        const int before = upgrades->Level(tab->upgrade);
        // Read before the press, because the sale can move the tab on to its next price.
        const double price = via == "currency" ? tab->CurrentPrice() : 0;
        if (engine::Button* buy = tab->references.BuyButton.Get())
            buy->Press();
        // The level must have risen by the time Press returns. A missing button ends the visit
        // here too, and a "watch" answer stays logged even if nothing was sold.
        const int after = upgrades->Level(tab->upgrade);
        if (after == before)
            return; // the tab did not sell (an unwatched video): nothing more to try this visit
        _purchases.push_back({IncrementalManager::PanelName(tab->upgrade), after, price, via});
    }
}

} // namespace game
