#pragma once
// The idle-upgrade economy: four upgrades (crowd, magnet, katamari, offline earnings), each with a stored
// level (file-per-key store, 1 on a fresh install), a price per level and a value per level. The home screen's
// tabs read and buy through here; spawning, the match controller and the home screen read the values. Levels
// only grow. Scene singleton, main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/crowd/MatchView.h"

namespace engine {
class Scene;
class Transform;
} // namespace engine

namespace game {

struct IncrementalSettings;

enum class Upgrade { Crowd = 0, Magnet = 1, Katamari = 2, Offline = 3 };

class IncrementalManager : public engine::Singleton<IncrementalManager>, public IMatchUpgrades {
public:
    struct EditorReferences {
        /// The start magnet's template: builds one magnet in the scene that pulls for those seconds around
        /// that target (the player's leader, null when there is none). Set by the start magnet feature.
        std::function<void(engine::Scene&, float seconds, engine::Transform* target)> StartMagnet;
    };
    /// Called once by the scene's builder, before the managers wake.
    void Wire(const EditorReferences& references) { _references = references; }
    const EditorReferences& References() const { return _references; }

    /// Seconds between a first purchase and its next tab opening.
    static constexpr float kTabOpenDelay = 1.5f;

    enum class BuyResult { Maxed, Video, TooExpensive, Bought };

    // Prices and values of a level L >= 1 (prices in single precision, rounded half to even).
    static double Price(const IncrementalSettings& settings, Upgrade upgrade, int level);
    static int GetCrowdValue(const IncrementalSettings& settings, int level);
    static float GetMagnetTimer(const IncrementalSettings& settings, int level);
    static float GetKatamariTimer(const std::vector<float>& katamariLevels, int level);
    static float OfflineRate(const IncrementalSettings& settings, int level);
    /// The katamari seconds table: the improvements' when they are on, else the upgrade economy's.
    static const std::vector<float>& KatamariLevels();
    /// How many levels an upgrade has (the length of its value table).
    static int LevelCount(const IncrementalSettings& settings, Upgrade upgrade);
    /// Whether level L of an upgrade must be bought with a rewarded video.
    static bool IsForced(const IncrementalSettings& settings, Upgrade upgrade, int level);
    /// The tab to open after the first purchase of an upgrade, if any.
    static std::optional<Upgrade> NextTabAfterFirstPurchase(const IncrementalSettings& settings, Upgrade bought);
    static const std::string& LevelKey(Upgrade upgrade);

    int Level(Upgrade upgrade);
    void SetLevel(Upgrade upgrade, int level);
    int CrowdLevel() { return Level(Upgrade::Crowd); }
    int MagnetLevel() { return Level(Upgrade::Magnet); }
    int KatamariLevel() { return Level(Upgrade::Katamari); }
    int OfflineLevel() { return Level(Upgrade::Offline); }
    bool IsMaxed(Upgrade upgrade);
    double CurrentPrice(Upgrade upgrade);

    int CrowdSize();
    float MagnetLength() override;
    float KatamariLength();
    bool UseKatamari() const;
    float OfflineRate();
    int OfflineRVMultiplier() const;

    /// A tab's buy button: maxed does nothing; a forced level shows the rewarded video and levels up for free
    /// when watched; too little currency raises tooExpensive; otherwise the price is paid and the level rises.
    BuyResult TryBuy(Upgrade upgrade);
    /// A tab's purchase once paid (price 0: taken with a video): the purchase is reported and the level rises.
    void BuyLevel(Upgrade upgrade, double price) { UpgradeBought(upgrade, price); }
    /// Video id of a tab: "Upgrade_crowd_" + the tab's name.
    static std::string VideoId(Upgrade upgrade);
    static const char* PanelName(Upgrade upgrade);

    /// The population earned while away, from the wall-clock minutes since the last collection (once per run)
    /// at the offline rate; 0 below Offline_MinimumDisplay.
    double PassiveIncome();
    /// Adds an offline gain to the balance and stores now as the last collection.
    void CollectOffline(double amount);

    /// At the real start of a match: with the magnet upgrade on and seconds at the current level, a copy of the
    /// start magnet follows the player's leader for those seconds. False when none was made.
    bool Spawnmagnet();

    /// Raised after a level changed: (upgrade, new level).
    engine::Event<Upgrade, int> levelChanged;
    /// Raised kTabOpenDelay after a first purchase with the tab to open.
    engine::Event<Upgrade> openTab;
    /// Raised when a purchase needs more currency than the balance (the home screen's too-expensive panel).
    engine::Event<Upgrade> tooExpensive;

    void Awake() override;
    void OnDestroy() override;

private:
    EditorReferences _references;
    void UpgradeBought(Upgrade upgrade, double price);

    int _levels[4] = {-1, -1, -1, -1}; // -1 = not read yet
};

} // namespace game
