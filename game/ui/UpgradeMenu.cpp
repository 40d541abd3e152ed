/*
 * Builds and runs the home screen's currency pill and its four upgrade tabs. Build creates the
 * nodes and wires the references; Start, which needs that wiring, decides what shows and
 * subscribes to the upgrade manager. A purchase goes from a tab's callback to the manager, whose
 * levelChanged event refills all the tabs and their locks. Update watches the parent's shape and
 * the number of shown tabs and lays everything out again when either changes. The pill follows the
 * balance by itself through the match's CurrencyChange event.
 */
#include "game/ui/UpgradeMenu.h"

#include <charconv>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/Config.h"
#include "game/config/GeneralOptimisationConfig.h"
#include "game/config/IncrementalSettings.h"
#include "game/config/StarsConfig.h"
#include "game/match/GameManager.h"
#include "game/services/Nimbra.h"
#include "game/ui/ButtonSounds.h"
#include "game/ui/IncrementalPanel.h"
#include "game/ui/TooExpensivePanel.h"
#include "game/ui/UIArt.h"
#include "game/ui/UIBuild.h"
#include "game/ui/UIRealTimeRankingElement.h"

namespace game {
namespace {

using engine::Color;
using engine::TextAnchor;
using engine::Vec2;
using ui::Centered;
using ui::Place;

// The layout, in canvas units from the edges of the home panel (see HomeScreen.cpp). Portrait: the pill sits
// right of the best score under the title, the tabs in a row between the skin buttons and play. Landscape:
// the pill in the top-right corner, the tabs in a column under it, right of the skin buttons.
constexpr Vec2 kPillPortraitSize{250, 88};
constexpr float kPillPortraitTop = 262;
constexpr Vec2 kPillLandscapeSize{320, 100};
constexpr Vec2 kTabPortraitSize{240, 390};
constexpr float kTabPortraitGap = 12;
constexpr float kTabPortraitBottom = 356;
constexpr Vec2 kTabLandscapeSize{500, 196};
constexpr float kTabLandscapeGap = 14;
// The landscape pill is 100 high at the top edge, so the column starts 24 units below it.
constexpr float kTabLandscapeTop = 124;
constexpr int kSparks = 10;

const Color kInk = Color(0.11f, 0.13f, 0.31f);
const Color kGold = Color(1.0f, 0.84f, 0.18f);
const Color kPillBack = Color(0.1f, 0.1f, 0.25f, 0.6f);

struct TabStyle {
    const char* title;
    const char* icon;
    Color color;
};
// Indexed by the numeric value of Upgrade, like references.panels and the shown array in Start, so
// all of them must keep the same order. The title also names the card's node.
const TabStyle kTabs[4] = {
    {"CROWD", "upgrades_crowd", Color(0.2f, 0.62f, 1.0f)},
    {"MAGNET", "upgrades_magnet", Color(1.0f, 0.42f, 0.47f)},
    {"KATAMARI", "upgrades_katamari", Color(0.62f, 0.45f, 0.98f)},
    {"OFFLINE", "upgrades_offline", Color(0.13f, 0.72f, 0.66f)},
};

// A null rect is skipped, so LayOutTab can pass pieces that a tab lacks. Both anchors get the same
// point, which makes sizeDelta the plain size and not a difference from the parent.
void Put(engine::RectTransform* rect, const Place& place)
{
    if (!rect)
        return;
    rect->anchorMin = rect->anchorMax = place.anchor;
    rect->pivot = place.pivot;
    rect->anchoredPosition = place.position;
    rect->sizeDelta = place.size;
}

// Fills the parent inset by left/right/bottom/top.
void Inset(engine::RectTransform& rect, float left, float right, float bottom, float top)
{
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    // With stretched anchors the size is relative to the parent. Insets of 88, 14, 6 and 6 give a
    // size delta of (-102, -12) and a position of (37, 0), so the left edge lands at 37 + 102 / 2
    // = 88. Negative insets make the rect larger than its parent.
    rect.sizeDelta = {-(left + right), -(bottom + top)};
    rect.anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
}

// Null in gives null out, so a missing reference travels on to Put, which ignores it.
engine::RectTransform* RectOf(engine::Component* part)
{
    return part ? part->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

std::string Shortest(double value)
{
    char buffer[32];
    // Without a format or precision, to_chars writes the fewest digits that read back as the same
    // value: 12.0 gives "12" and 2.5 gives "2.5". Such a form fits well within 32 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : "0";
}

// The pieces of a tab that move between the two layouts.
struct TabPieces {
    // PiecesOf fills these by position, so their order here must match its initialiser.
    engine::RectTransform *band, *icon, *level, *next, *value, *buy;
};

TabPieces PiecesOf(const IncrementalPanel& panel)
{
    const auto& r = panel.references;
    // The icon has no entry in the panel's references; its slot stays null here and LayOutTab
    // fills it.
    return {RectOf(r.TabShadow.Get()),          nullptr,
            RectOf(r.CurrentLevelValues.Get()), RectOf(r.NextLevel.Get()),
            RectOf(r.NextLevelValues.Get()),    RectOf(r.BuyButtonImage.Get())};
}

void LayOutTab(IncrementalPanel& panel, bool landscape)
{
    TabPieces pieces = PiecesOf(panel);
    engine::GameObject* tab = panel.references.Tab.Get();
    // Found by node name, so this string must match the name Build gives the tab's picture.
    engine::Transform* iconNode = tab ? tab->transform().Find("Icon") : nullptr;
    pieces.icon = iconNode ? iconNode->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    // Top to bottom in a card 390 high, measured from its centre: band 183 to 131, icon 126 to 26,
    // level 22 to -18, value -22 to -98, button -109 to -183. The pieces nearly touch, so a taller
    // one needs its neighbours moved.
    if (!landscape) {
        Put(pieces.band, {{0.5f, 1}, {0.5f, 1}, {0, -12}, {216, 52}});
        Put(pieces.icon, Centered({0, 76}, {100, 100}));
        Put(pieces.level, Centered({-40, 2}, {110, 40}));
        Put(pieces.next, Centered({72, 2}, {70, 32}));
        Put(pieces.value, Centered({0, -60}, {216, 76}));
        Put(pieces.buy, {{0.5f, 0}, {0.5f, 0}, {0, 12}, {212, 74}});
    } else {
        // Across a card 500 wide, measured from its centre, the icon spans -213 to -113, the value
        // text -85 to 105 and the button 106 to 236. A wider text would run into the button.
        Put(pieces.band, {{0, 1}, {0, 1}, {12, -12}, {140, 40}});
        Put(pieces.icon, Centered({-163, -24}, {100, 100}));
        Put(pieces.level, Centered({-40, 58}, {100, 40}));
        Put(pieces.next, Centered({70, 58}, {70, 32}));
        Put(pieces.value, Centered({10, -26}, {190, 92}));
        Put(pieces.buy, {{1, 0.5f}, {1, 0.5f}, {-14, 0}, {130, 112}});
    }
}

} // namespace

// ---- the currency pill ----

std::string CurrencyCounter::CurrencyText(double value)
{
    // Converting NaN or infinity to an integer is undefined, so those show as 0. Rounding down
    // keeps the pill from showing a unit the player does not have yet: 12.9 reads 12.
    const long long whole = std::isfinite(value) ? static_cast<long long>(std::floor(value)) : 0;
    return CoinsVariant() ? std::to_string(whole) : "X " + std::to_string(whole);
}

void CurrencyCounter::SetCurrencyText(double value)
{
    // A count still running would overwrite this value on its next step. The tween is found by its
    // target, this object, which is why CountTo sets that target.
    engine::Tween::Kill(gameObject());
    _shown = value;
    ui::SetText(PopulationCurrency.Get(), CurrencyText(value));
}

void CurrencyCounter::Start()
{
    GameManager* match = GameManager::Instance();
    if (!match)
        return;
    // The first balance appears at once; only later changes count up. Without a match the text
    // from Build stays.
    SetCurrencyText(match->Population().PopulationCurrency());
    _change = match->CurrencyChange.Add([this](double value) { CountTo(value); });
}

void CurrencyCounter::OnDestroy()
{
    // The handler holds this as a plain pointer, so it has to leave the event before the counter
    // is gone.
    if (GameManager* match = GameManager::Instance())
        match->CurrencyChange.Remove(_change);
}

void CurrencyCounter::CountTo(double target)
{
    engine::Tween::Kill(gameObject());
    // A number that is not finite cannot be interpolated, and on an inactive object a count would
    // not be seen, so both cases jump straight to the target.
    if (!std::isfinite(target) || !std::isfinite(_shown) || !gameObject().activeInHierarchy()) {
        SetCurrencyText(target);
        return;
    }
    // Only a gain punches the icon; spending just counts down.
    if (target > _shown)
        ui::Punch(Icon.Get(), 0.3f, 0.35f);
    // Starts from the number on screen, not from the last target, so a change in mid-count carries
    // on without a jump.
    const double from = _shown;
    engine::Ref<CurrencyCounter> self(this);
    engine::Tween::Value(0.0f, 1.0f, kCountSeconds,
                         [self, from, target](float t) {
                             if (CurrencyCounter* counter = self.Get()) {
                                 // Keeping _shown current is what lets a later count start from
                                 // here. From 100 to 200, half the time with OutCubic gives t =
                                 // 0.875, so 187.5, drawn as 187.
                                 counter->_shown = from + (target - from) * static_cast<double>(t);
                                 ui::SetText(counter->PopulationCurrency.Get(), CurrencyText(counter->_shown));
                             }
                         })
        .SetUpdate(true)
        .SetEase(engine::Ease::OutCubic)
        .SetTarget(gameObject())
        .OnComplete([self, target] {
            if (CurrencyCounter* counter = self.Get()) {
                // Ends on the exact target: the text rounds down, so a tiny error in the sum could
                // leave it one short.
                counter->_shown = target;
                ui::SetText(counter->PopulationCurrency.Get(), CurrencyText(target));
            }
        });
}

// ---- the menu ----

std::string UpgradeMenu::ValueText(Upgrade upgrade, int level, bool maxed)
{
    const IncrementalSettings& s = Config<IncrementalSettings>();
    switch (upgrade) {
    case Upgrade::Crowd:
        return "Current Crowd Size\r\n" + Shortest(IncrementalManager::GetCrowdValue(s, level + 1));
    case Upgrade::Magnet:
        return "Magnet Duration\r\n" + Shortest(IncrementalManager::GetMagnetTimer(s, level)) + "s";
    case Upgrade::Katamari:
        return "Katamari Duration\r\n" +
               Shortest(IncrementalManager::GetKatamariTimer(IncrementalManager::KatamariLevels(), level)) +
               (maxed ? "" : "s");
    case Upgrade::Offline:
        // Handled by the return after the switch, so every path returns a value.
        break;
    }
    return std::string(CoinsVariant() ? "Coins Per Hour\r\n" : "Minions Per Hour\r\n") +
           Shortest(IncrementalManager::OfflineRate(s, level));
}

bool UpgradeMenu::IsLocked(const IncrementalSettings& s, Upgrade upgrade, int crowdLevel, int magnetLevel,
                           int katamariLevel)
{
    // Tabs that open one after another: each waits for the upgrade before it that exists.
    if (!s.DelayedUnlock)
        return false;
    // "New" means still at level 1: the first purchase of an upgrade is what opens the tab after
    // it.
    const bool crowdNew = crowdLevel == 1, magnetNew = magnetLevel == 1, katamariNew = katamariLevel == 1;
    switch (upgrade) {
    case Upgrade::Crowd:
        return false;
    case Upgrade::Magnet:
        return crowdNew;
    case Upgrade::Katamari:
        // With the magnet out of the economy its level says nothing, so the test falls back to the
        // crowd.
        return s.Magnet ? magnetNew : crowdNew;
    case Upgrade::Offline:
        break;
    }
    // Looks for the nearest existing predecessor: Katamari, then Magnet, then Crowd. With Magnet
    // off and Katamari on, crowd level 2 opens Katamari, and Offline stays locked until Katamari
    // reaches level 2.
    if (s.Katamari)
        return katamariNew;
    return s.Magnet ? magnetNew : crowdNew;
}

IncrementalPanel* UpgradeMenu::Panel(Upgrade upgrade) const
{
    // The upgrade's value is used as an index without a check, so it must be one of the four; the
    // result can still be null for an unwired slot.
    return references.panels[static_cast<size_t>(upgrade)].Get();
}

void UpgradeMenu::Awake()
{
    if (!RegisterInstance())
        return;
}

void UpgradeMenu::Start()
{
    const IncrementalSettings& settings = Config<IncrementalSettings>();
    // The balance shows with the upgrade economy, or when stars do not stand for the rank.
    ui::SetShown(references.StarGroup.Get(), settings.UseIncremental || !Config<StarsConfig>().UseStarsForRank);
    IncrementalManager* upgrades = IncrementalManager::Instance();
    if (!settings.UseIncremental || !upgrades || Nimbra::GetGameCount() <= 0) {
        // No upgrade economy, or no match finished yet: nothing to spend on.
        ui::SetShown(references.container.Get(), false);
        // None of the handlers below is attached on this path, so the tabs stay without purchase
        // callbacks.
        return;
    }
    ui::SetShown(references.container.Get(), true);
    // Listed in the order of Upgrade, since the loop uses one index for this array, the panels and
    // the cast.
    const bool shown[4] = {Config<GeneralOptimisationConfig>().isCrowdSizeTabEnabled, settings.Magnet,
                           settings.Katamari, settings.Offline};
    for (size_t i = 0; i < 4; ++i) {
        IncrementalPanel* panel = references.panels[i].Get();
        if (!panel)
            continue;
        ui::SetShown(panel->references.Tab.Get(), shown[i]);
        const Upgrade upgrade = static_cast<Upgrade>(i);
        // Holds only the upgrade and looks the manager up at the time of purchase, so the callback
        // cannot keep a stale pointer.
        panel->onClickCallback = [upgrade](double price) {
            if (IncrementalManager* manager = IncrementalManager::Instance())
                manager->BuyLevel(upgrade, price);
        };
        // One id per slot, because OnDestroy has to remove each handler from the panel it was
        // added to.
        _selectedIds[i] = panel->selected.Add([this](IncrementalPanel& p) { Select(p); });
    }
    // Replaces the placeholder texts from Build; the tabs must be filled once here because
    // levelChanged fires only on later changes.
    RefreshPanels();
    // One upgrade's new level can unlock another tab, so the whole row is refreshed whichever
    // upgrade changed.
    _levelChanged = upgrades->levelChanged.Add([this](Upgrade, int) { RefreshPanels(); });
    _openTab = upgrades->openTab.Add([this](Upgrade tab) {
        if (IncrementalPanel* panel = Panel(tab))
            panel->ShowPanel();
    });
}

void UpgradeMenu::OnDestroy()
{
    UnregisterInstance();
    // These handlers capture the menu itself, so they are taken off both the manager and the
    // panels, each looked up again as either may already be gone.
    if (IncrementalManager* upgrades = IncrementalManager::Instance()) {
        upgrades->levelChanged.Remove(_levelChanged);
        upgrades->openTab.Remove(_openTab);
    }
    for (size_t i = 0; i < 4; ++i)
        if (IncrementalPanel* panel = references.panels[i].Get())
            panel->selected.Remove(_selectedIds[i]);
}

void UpgradeMenu::RefreshPanels()
{
    IncrementalManager* upgrades = IncrementalManager::Instance();
    if (!upgrades)
        return;
    const IncrementalSettings& s = Config<IncrementalSettings>();
    for (size_t i = 0; i < 4; ++i) {
        IncrementalPanel* panel = references.panels[i].Get();
        if (!panel)
            continue;
        const Upgrade upgrade = static_cast<Upgrade>(i);
        const int level = upgrades->Level(upgrade);
        // A maxed tab is filled without asking for a price, as there is no next level to sell.
        if (upgrades->IsMaxed(upgrade)) {
            panel->FillMaxLevel(level, ValueText(upgrade, level, true));
            continue;
        }
        // The panel keeps the closure below past this call, so it gets a Ref; once the manager is
        // gone the closure answers false.
        engine::Ref<IncrementalManager> manager(upgrades);
        panel->Fill(level, IncrementalManager::Price(s, upgrade, level), "LVL " + std::to_string(level),
                    ValueText(upgrade, level, false), IncrementalManager::IsForced(s, upgrade, level),
                    [manager, upgrade] {
                        IncrementalManager* m = manager.Get();
                        return m && m->IsMaxed(upgrade);
                    });
    }
    // A separate pass, because the loop above leaves early for maxed tabs and their lock must be
    // set as well.
    for (size_t i = 0; i < 4; ++i)
        if (IncrementalPanel* panel = references.panels[i].Get())
            panel->SetLocked(IsLocked(s, static_cast<Upgrade>(i), upgrades->CrowdLevel(), upgrades->MagnetLevel(),
                                      upgrades->KatamariLevel()));
}

void UpgradeMenu::Select(IncrementalPanel& panel)
{
    // A locked tab cannot take the selection, and the earlier one stays selected.
    if (panel.Locked())
        return;
    // Selecting the same tab again skips this step, so its highlight is not switched off and on.
    if (IncrementalPanel* old = _selected.Get(); old && old != &panel)
        old->SetSelected(false);
    _selected = engine::Ref<IncrementalPanel>(&panel);
    panel.SetSelected(true);
}

void UpgradeMenu::Update()
{
    // The parent is measured, not the menu, because the pill and tabs are placed from the home
    // panel's edges.
    const auto* rect = gameObject().transform().parent()
                           ? gameObject().transform().parent()->gameObject().GetComponent<engine::RectTransform>()
                           : nullptr;
    if (!rect)
        return;
    const engine::Rect area = rect->rect();
    // A square area counts as portrait: 1920 x 1080 gives 1, 1080 x 1080 gives 0.
    const int layout = area.width > area.height ? 1 : 0;
    int visible = 0;
    for (const auto& panel : references.panels)
        if (panel && panel->references.Tab && panel->references.Tab->activeSelf())
            ++visible;
    // Checked on every update but laid out only on a change. The tab count matters as well as the
    // shape, since the portrait row is centred on its total width.
    if (layout != _layout || visible != _visibleTabs) {
        _layout = layout;
        _visibleTabs = visible;
        ApplyLayout(layout == 1);
    }
}

void UpgradeMenu::ApplyLayout(bool landscape)
{
    // The pill is placed even when no tab shows, as it does not depend on the tab count.
    if (engine::GameObject* pill = references.StarGroup.Get())
        Put(pill->GetComponent<engine::RectTransform>(),
            landscape ? ui::TopRight(0, kPillLandscapeSize) : ui::TopRight(kPillPortraitTop, kPillPortraitSize));
    int slot = 0;
    // Four tabs give 4 * 240 + 3 * 12 = 996, three give 744. The max keeps a row of no tabs from
    // getting a negative gap.
    const float rowWidth = static_cast<float>(_visibleTabs) * kTabPortraitSize.x +
                           static_cast<float>(std::max(0, _visibleTabs - 1)) * kTabPortraitGap;
    for (const auto& ref : references.panels) {
        IncrementalPanel* panel = ref.Get();
        engine::GameObject* tab = panel ? panel->references.Tab.Get() : nullptr;
        if (!tab || !tab->activeSelf())
            continue;
        engine::RectTransform* root = tab->GetComponent<engine::RectTransform>();
        // Advances only for shown tabs, so a hidden one leaves no hole in the row or column.
        const float s = static_cast<float>(slot++);
        // In landscape each tab hangs from the top-right corner, 210 below the one before: -124,
        // then -334. In portrait the tabs run right from half the row width left of the centre:
        // with four, x is -498, -246, 6 and 258, and the last ends at 498.
        if (landscape)
            Put(root, {{1, 1},
                       {1, 1},
                       {0, -kTabLandscapeTop - s * (kTabLandscapeSize.y + kTabLandscapeGap)},
                       kTabLandscapeSize});
        else
            Put(root, {{0.5f, 0},
                       {0, 0},
                       {-rowWidth / 2 + s * (kTabPortraitSize.x + kTabPortraitGap), kTabPortraitBottom},
                       kTabPortraitSize});
        // The pieces inside a card are placed for its new size, so this must go with the change of
        // the card's own rect.
        LayOutTab(*panel, landscape);
    }
}

// ---- building ----

UpgradeMenu& UpgradeMenu::Build(engine::Scene& scene, engine::Transform& panel)
{
    // Loaded first, because the pictures below name their art by "upgrades_" names.
    UIArt::Load("upgrades");
    // The menu's root fills the panel so that the tabs can be placed from its edges; it has no graphic of
    // its own and takes no taps.
    engine::RectTransform& root = ui::Fill(scene, panel, "IncrementalMenu");
    // The component exists before its references are set, so whatever depends on them waits for
    // Start.
    auto& menu = root.gameObject().AddComponent<UpgradeMenu>();
    menu.references.container = &root.gameObject();

    // The pill: sits on the panel itself, so that it stays when the menu is hidden.
    engine::Image& pill =
        ui::Picture(scene, panel, "StarGroup", {{1, 1}, {1, 1}, {0, -kPillPortraitTop}, kPillPortraitSize},
                    "home_button", kPillBack, true);
    ui::Widget(pill);
    engine::Image& coin =
        ui::Picture(scene, pill.transform(), "Icon", {{0, 0.5f}, {0, 0.5f}, {10, 0}, {70, 70}}, "upgrades_person");
    engine::Text& amount =
        ui::Label(scene, pill.transform(), "PopulationCurrency", {{0, 0.5f}, {0, 0.5f}, {88, 2}, {150, 70}}, "X 0",
                  {44, Color::White(), TextAnchor::MiddleLeft});
    // Replaces the rect given above with one that stretches with the pill, whose size differs by
    // layout. The left inset of 88 is the coin's offset 10, its width 70 and a gap of 8.
    Inset(*amount.gameObject().GetComponent<engine::RectTransform>(), 88, 14, 6, 6);
    // A long balance shrinks to fit, down to size 20, instead of leaving the pill.
    amount.resizeTextForBestFit = true;
    amount.resizeTextMinSize = 20;
    amount.resizeTextMaxSize = 46;
    auto& counter = pill.gameObject().AddComponent<CurrencyCounter>();
    counter.PopulationCurrency = &amount;
    counter.Icon = coin.gameObject().GetComponent<engine::RectTransform>();
    menu.references.StarGroup = &pill.gameObject();
    menu.references.Counter = &counter;

    for (size_t i = 0; i < 4; ++i) {
        const TabStyle& style = kTabs[i];
        const Upgrade upgrade = static_cast<Upgrade>(i);
        // The position is provisional: ApplyLayout sets it once the parent's shape and the shown
        // tabs are known.
        engine::Image& card = ui::Picture(scene, root.transform(), style.title, Centered({0, 0}, kTabPortraitSize),
                                          "upgrades_card", style.color, true);
        ui::Widget(card);
        card.raycastTarget = true;
        engine::Transform& t = card.transform();
        auto& tabButton = card.gameObject().AddComponent<engine::Button>();
        card.gameObject().AddComponent<ButtonSounds>();

        engine::Image& selectedRim =
            ui::Picture(scene, t, "Selected", Centered({0, 0}, kTabPortraitSize), "upgrades_ring", kGold, true);
        // Negative insets let the ring stand 6 units out on each side of the card, and it
        // stretches along when the card changes size.
        Inset(*selectedRim.gameObject().GetComponent<engine::RectTransform>(), -6, -6, -6, -6);
        selectedRim.gameObject().SetActive(false);

        engine::Image& band =
            ui::Picture(scene, t, "Band", Centered({0, 0}, {216, 52}), "upgrades_well", Color::White(), true);
        engine::Text& title =
            ui::Label(scene, band.transform(), "Title", Centered({0, 0}, {200, 44}), style.title, {30, Color::White()});
        Inset(*title.gameObject().GetComponent<engine::RectTransform>(), 8, 8, 2, 2);
        title.resizeTextForBestFit = true;
        title.resizeTextMinSize = 16;
        title.resizeTextMaxSize = 30;
        // LayOutTab finds this node by the name "Icon", so the name must not change alone.
        ui::Picture(scene, t, "Icon", Centered({0, 88}, {112, 112}), style.icon);

        engine::Text& level =
            ui::Label(scene, t, "CurrentLevelValues", Centered({0, 0}, {110, 40}), "LVL 1", {32, kGold});
        level.resizeTextForBestFit = true;
        level.resizeTextMinSize = 16;
        level.resizeTextMaxSize = 32;
        engine::Text& next = ui::Label(scene, t, "NextLevel", Centered({0, 0}, {70, 32}), "LVL 2",
                                       {20, Color(1, 1, 1, 0.9f), TextAnchor::MiddleLeft});
        next.resizeTextForBestFit = true;
        next.resizeTextMinSize = 12;
        next.resizeTextMaxSize = 20;
        ui::Picture(scene, next.transform(), "Arrow", {{0, 0.5f}, {1, 0.5f}, {-2, 0}, {22, 22}}, "home_arrow");
        engine::Text& value =
            ui::Label(scene, t, "NextLevelValues", Centered({0, 0}, {216, 84}), "", {28, Color::White()});
        value.supportRichText = true; // the texts are the game's own; the number is drawn larger
        value.resizeTextForBestFit = true;
        value.resizeTextMinSize = 12;
        value.resizeTextMaxSize = 24;

        engine::Image& buy = ui::Picture(scene, t, "BuyButton", Centered({0, 0}, {212, 78}), "home_button",
                                         Color(0.24f, 0.83f, 0.38f), true);
        // The buy button takes its own taps inside a card that is a button too: one buys, the
        // other opens the tab.
        buy.raycastTarget = true;
        auto& buyButton = buy.gameObject().AddComponent<engine::Button>();
        buy.gameObject().AddComponent<ButtonSounds>();
        engine::Text& price =
            ui::Label(scene, buy.transform(), "PriceText", Centered({0, 0}, {100, 60}), "0", {36, Color::White()});
        // The left inset leaves room for the price's icon, which hangs outside the text: 58 - 4 -
        // 46 puts it 8 units from the button's edge.
        Inset(*price.gameObject().GetComponent<engine::RectTransform>(), 58, 10, 6, 8);
        price.resizeTextForBestFit = true;
        price.resizeTextMinSize = 16;
        price.resizeTextMaxSize = 38;
        ui::Picture(scene, price.transform(), "Icon", {{0, 0.5f}, {1, 0.5f}, {-4, 0}, {46, 46}}, "upgrades_person");
        engine::Image& rv = ui::Picture(scene, buy.transform(), "RVIcon", Centered({0, 2}, {64, 64}), "upgrades_video");
        engine::Image& rvNew =
            ui::Picture(scene, buy.transform(), "RVIconNew", Centered({0, 2}, {68, 68}), "upgrades_video_plus");
        engine::Text& max = ui::Label(scene, buy.transform(), "MaxLevel", Centered({0, 2}, {130, 60}), "MAX",
                                      {40, kInk, TextAnchor::MiddleCenter, false});
        // Both video icons and the MAX text share the middle of the button, so they start hidden
        // and the price is the face a new tab has.
        rv.gameObject().SetActive(false);
        rvNew.gameObject().SetActive(false);
        max.gameObject().SetActive(false);

        engine::RectTransform& burst = ui::Node(scene, t, "UpgradeParticle", Centered({0, 40}, {10, 10}));
        for (int k = 0; k < kSparks; ++k) {
            // Even sparks are white and odd ones gold, five of each; all start hidden.
            engine::Image& spark = ui::Picture(scene, burst.transform(), "Spark", Centered({0, 0}, {34, 34}),
                                               "upgrades_sparkle", k % 2 ? kGold : Color::White());
            spark.gameObject().SetActive(false);
        }
        auto& pop = burst.gameObject().AddComponent<UpgradePop>();
        // The punch acts on the whole card, while the component sits on the small burst node
        // inside it.
        pop.punchTarget = card.gameObject().GetComponent<engine::RectTransform>();

        auto& tab = card.gameObject().AddComponent<IncrementalPanel>();
        // This is the identity that purchases are reported under, so it must match the slot the
        // tab is stored in below.
        tab.upgrade = upgrade;
        tab.panelName = IncrementalManager::PanelName(upgrade);
        auto& r = tab.references;
        r.PriceText = &price;
        r.RVIcon = &rv.gameObject();
        r.RVIconNew = &rvNew.gameObject();
        r.NextLevelValues = &value;
        r.CurrentLevelValues = &level;
        r.NextLevel = &next;
        r.MaxLevel = &max.gameObject();
        r.UpgradeParticle = &burst.gameObject();
        r.BuyButton = &buyButton;
        r.BuyButtonImage = &buy;
        r.Tab = &card.gameObject();
        r.TabImage = &card;
        r.TabShadow = &band;
        r.Selected = &selectedRim.gameObject();
        // The click handler checks a Ref, so a tap after the tab is gone does nothing.
        engine::Ref<IncrementalPanel> tabRef(&tab);
        tabButton.onClick.Add([tabRef] {
            if (IncrementalPanel* p = tabRef.Get())
                p->ShowPanel();
        });
        menu.references.panels[i] = &tab;
        // Gives the pieces a valid portrait arrangement until the first Update picks the real
        // layout.
        LayOutTab(tab, false);
    }
    // Built on the home panel and not under the menu's root, so hiding the container does not hide
    // it.
    menu.references.TooExpensive = &TooExpensivePanel::Build(scene, panel);
    return menu;
}

} // namespace game
