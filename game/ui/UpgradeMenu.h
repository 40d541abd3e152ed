#pragma once
// The home screen's upgrade menu and population currency pill. The menu is one IncrementalPanel tab per
// upgrade (crowd, magnet, katamari, offline earnings): a row of four tabs between the skin buttons and the
// play button in a portrait window, a column on the right in a landscape one; a buy the balance cannot pay
// opens the too-expensive popup. The pill shows the balance with its icon at the top right and counts to
// each new balance. Built by UpgradeMenu::Build from the home screen's builder; main thread only.

#include <array>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/match/IncrementalManager.h"

namespace engine {
class GameObject;
class RectTransform;
class Scene;
class Text;
class Transform;
} // namespace engine

namespace game {

struct IncrementalSettings;
class IncrementalPanel;
class TooExpensivePanel;

/// The balance on the home screen: "X " + the balance with no decimals ("+" nothing in the coins variant,
/// where the balance is coins). It counts to each new balance over a short real-time tween.
class CurrencyCounter : public engine::Component {
public:
    static constexpr float kCountSeconds = 0.35f;

    engine::Ref<engine::Text> PopulationCurrency;
    engine::Ref<engine::RectTransform> Icon; // pops when the balance rises

    /// The text for a balance.
    static std::string CurrencyText(double value);
    /// Shows a balance at once, ending a running count.
    void SetCurrencyText(double value);
    /// The value shown now (mid-count, between the old and the new balance).
    double Shown() const { return _shown; }

    void Start() override;
    void OnDestroy() override;

private:
    void CountTo(double target);
    double _shown = 0;
    engine::SubscriptionId _change = 0;
};

class UpgradeMenu : public engine::Singleton<UpgradeMenu> {
public:
    /// The value line of a tab at a level, as the tab and the top-up report carry it, e.g. "Magnet Duration\r\n4s".
    static std::string ValueText(Upgrade upgrade, int level, bool maxed);
    /// Whether a tab waits, with DelayedUnlock, for the upgrade before it to be bought once (levels of
    /// crowd, magnet and katamari).
    static bool IsLocked(const IncrementalSettings& settings, Upgrade upgrade, int crowdLevel, int magnetLevel,
                         int katamariLevel);
    /// Builds the pill and the menu on the home panel and wires them to the home screen.
    static UpgradeMenu& Build(engine::Scene& scene, engine::Transform& panel);

    struct EditorReferences {
        engine::Ref<engine::GameObject> container; // the menu: hidden until a match has been finished
        engine::Ref<engine::GameObject> StarGroup; // the currency pill
        engine::Ref<CurrencyCounter> Counter;
        std::array<engine::Ref<IncrementalPanel>, 4> panels; // by Upgrade
        engine::Ref<TooExpensivePanel> TooExpensive;         // what a buy without the balance opens
    } references;

    IncrementalPanel* Panel(Upgrade upgrade) const;
    /// Refills every tab from the stored levels and applies the tabs' locks.
    void RefreshPanels();
    /// The tab shown as selected (the last tapped or opened), if any.
    IncrementalPanel* SelectedPanel() const { return _selected.Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Select(IncrementalPanel& panel);
    void ApplyLayout(bool landscape);

    engine::Ref<IncrementalPanel> _selected;
    int _layout = -1; // 0 portrait, 1 landscape, -1 not laid out yet
    int _visibleTabs = -1;
    engine::SubscriptionId _levelChanged = 0, _openTab = 0;
    std::array<engine::SubscriptionId, 4> _selectedIds{};
};

} // namespace game
