#pragma once
// Spends the balance on upgrades on autopilot (headless runs, the soak) just before a match starts: through
// the home screen's own tab buttons, one affordable tab at a time picked by a seeded stream, until nothing
// is affordable. A tab that offers a video (a video level, or the top-up) is taken or declined by a seeded
// choice. Every purchase and every choice is kept across scene loads for the runner's report. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "game/ui/OfferAutopilot.h"

namespace game {

struct UpgradePurchase {
    std::string upgrade; // the tab's name: "Crowd", "Magnet", "Katamari", "Offline"
    int level = 0;       // the level reached
    double price = 0;    // currency paid; 0 for a level taken with a video
    std::string via;     // "currency", "video" (a video level) or "top_up"
};

class UpgradeAutopilot : public engine::Singleton<UpgradeAutopilot> {
public:
    /// Purchases at most this many levels per visit: a guard, never reached by the tables' prices.
    static constexpr int kMaxPurchases = 64;

    static void SetSeed(uint64_t seed) { _seed = seed; }
    static const std::vector<UpgradePurchase>& Purchases() { return _purchases; }
    /// The video offers met on the tabs, as offers: "upgrade_video" or "top_up", answered "watch" or "decline".
    static const std::vector<OfferAnswer>& Answered() { return _answered; }
    static void Clear()
    {
        _purchases.clear();
        _answered.clear();
    }

    /// Buys what the balance pays, on the home screen's tabs; nothing when the menu is not shown.
    void Shop();

    void Awake() override;

private:
    static inline uint64_t _seed = 1;
    static inline std::vector<UpgradePurchase> _purchases;
    static inline std::vector<OfferAnswer> _answered;
    engine::RandomStream _random;
};

} // namespace game
