#pragma once
// One tab of the upgrade menu: an upgrade's level, the value of that level, the price and the buy button.
// Some levels are bought only by watching a rewarded video (the video icon instead of the price); with the
// top-up offer on, a tab the balance cannot pay shows the top-up icon and its video buys the level with the
// whole balance. A maxed tab shows MAX and ignores taps. UpgradeMenu fills the tabs; a tab refills itself
// when the top-up controller consumes an offer and, with the top-up offer on, when the balance changes.
// Main thread only.

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/match/IncrementalManager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class IncrementalPanel : public engine::Component {
public:
    struct EditorReferences {
        engine::Ref<engine::Text> PriceText;
        engine::Ref<engine::GameObject> RVIcon;    // the level is bought with a rewarded video
        engine::Ref<engine::GameObject> RVIconNew; // the top-up video
        engine::Ref<engine::Text> NextLevelValues; // the value text of the level
        engine::Ref<engine::Text> CurrentLevelValues;
        engine::Ref<engine::Text> NextLevel;
        engine::Ref<engine::GameObject> MaxLevel;
        engine::Ref<engine::GameObject> UpgradeParticle; // has an UpgradePop
        engine::Ref<engine::Button> BuyButton;
        engine::Ref<engine::Image> BuyButtonImage;
        engine::Ref<engine::GameObject> Tab;      // the tab's root: hidden when the upgrade is off
        engine::Ref<engine::Image> TabImage;      // the card, grey while locked
        engine::Ref<engine::Image> TabShadow;     // the title band, grey while locked
        engine::Ref<engine::GameObject> Selected; // the rim of the selected tab
    } references;

    Upgrade upgrade = Upgrade::Crowd;
    std::string panelName; // in the tab's video id and the top-up report
    /// The purchase: called with the price paid (0 for a level taken with a video).
    std::function<void(double price)> onClickCallback;

    void Start() override;
    void OnDestroy() override;

    /// Shows a level that can still be bought. rv: the level must be bought with a rewarded video.
    void Fill(int level, double price, const std::string& currentLevel, const std::string& nextLevel, bool rv,
              std::function<bool()> isMaxed);
    void FillMaxLevel(int level, const std::string& valueText);
    /// The buy button.
    void TryBuy();
    /// Selects the tab as if it had been tapped.
    void ShowPanel();
    void SetSelected(bool selected);
    /// A locked tab's buttons ignore taps and its card turns grey.
    void SetLocked(bool locked);
    bool Locked() const { return _locked; }
    /// Refills with the last fill's values (the video flag as it stands).
    void Refill();

    /// "incremental_topup_" + panelName with the top-up offer's first version on, else "Upgrade_crowd_" +
    /// panelName.
    std::string VideoId() const;
    bool RVActivated() const { return _rvActivated; }
    double CurrentPrice() const { return _currentPrice; }
    int FilledLevel() const { return _level; }
    bool IsMaxed() const { return _isMaxed && _isMaxed(); }

    /// Raised when the tab is selected (a tap on the card, or ShowPanel).
    engine::Event<IncrementalPanel&> selected;

private:
    void ShowAffordable();

    double _currentPrice = 0;
    bool _rvActivated = false;
    bool _locked = false;
    bool _filled = false;
    std::function<bool()> _isMaxed;
    int _level = 1;
    std::string _currentLevel, _nextLevel; // the last fill's texts
    std::string _valueText;
    engine::Color _tabColor, _shadowColor; // the card's authored colours, captured at start
    bool _colorsCaptured = false;
    engine::SubscriptionId _buy = 0, _consumed = 0, _currency = 0;
};

/// A short burst of sparks from the middle of a tab, with a pop of the tab: an upgrade was bought.
class UpgradePop : public engine::Component {
public:
    engine::Ref<engine::RectTransform> punchTarget;
    void Play();
};

} // namespace game
