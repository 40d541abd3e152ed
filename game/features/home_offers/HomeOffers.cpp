/*
 * Builds and runs the home screen's offers: extra members for a video, a bigger second offer, the
 * earnings made while away, and the toasts for new skins. Build makes everything hidden, and
 * OnHomeShown starts the routines that reveal it. Button handlers only record a choice or ask for
 * a reward; the waiting routines see the changed flags and move on. When an autopilot plays, each
 * presented offer holds the automatic match start, counted in _holds, and gives it back once
 * answered.
 */
#include "game/features/home_offers/HomeOffers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/IAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/IncrementalSettings.h"
#include "game/features/home_offers/HomeRewardText.h"
#include "game/match/GameManager.h"
#include "game/match/HomeReports.h"
#include "game/match/IncrementalManager.h"
#include "game/match/RewardedOffers.h"
#include "game/progression/TimeController.h"
#include "game/services/LocalNimbraSdk.h"
#include "game/services/Nimbra.h"
#include "game/skins/SkinUnlocker.h"
#include "game/ui/HomeManager.h"
#include "game/ui/OfferAutopilot.h"
#include "game/ui/UIArt.h"
#include "game/ui/UIBuild.h"

namespace game {
namespace {

using engine::Color;
using engine::TextAnchor;
using engine::Vec2;
using ui::Centered;
using ui::LeftOf;
using ui::MakeButton;
using ui::Place;
using ui::Widget;

// Canvas units of the 1080 x 1920 reference, from the home panel's top-left corner. Portrait: the column
// starts under the name field and ends above the skin buttons; landscape: under the settings button.
constexpr float kColumnTopPortrait = 492;
constexpr float kColumnTopLandscape = 160;
constexpr Vec2 kColumnSize{340, 446};
constexpr Vec2 kOfferSize{340, 120};
// The offer button above is 120 tall, which leaves a gap of 20. The card's 306 then ends at 140 +
// 306 = 446, the height of the column, so these sizes have to change together.
constexpr float kCardTop = 140;
constexpr Vec2 kCardSize{340, 306};
constexpr Vec2 kHeaderSize{320, 44};
constexpr Vec2 kAmountSize{300, 80};
constexpr Vec2 kRVCollectSize{300, 92};
constexpr Vec2 kCollectSize{300, 60};
// The skin toast, from the top centre of the panel: portrait, in the open street right of the column and under
// the balance; landscape, in the bottom-left corner under the column, left of the skin buttons. Scaled down to fit
// between its neighbours.
constexpr Vec2 kToastSize{720, 210};
// At a scale of 0.9 the toast is 648 wide. On the 1080-wide reference its centre is at 540 + 170 =
// 710, so its left edge is at 710 - 324 = 386, clear of the column's 340.
constexpr Vec2 kToastPortrait{170, -500};
constexpr float kToastPortraitScale = 0.9f;
constexpr Vec2 kToastLandscape{-648, -830};
constexpr float kToastLandscapeScale = 0.8f;
constexpr float kToastIn = 0.3f; // seconds of the toast's grow and shrink

const Color kOrange = Color(1.0f, 0.55f, 0.16f);
const Color kMagenta = Color(0.93f, 0.27f, 0.6f);
const Color kPlayGreen = Color(0.24f, 0.83f, 0.38f);
const Color kCardBack = Color(0.1f, 0.1f, 0.25f, 0.6f);
const Color kInk = Color(0.17f, 0.19f, 0.42f);
const Color kGold = Color(1.0f, 0.84f, 0.18f);

// From the column's (or the card's) top-left corner: down by top, in by left.
Place At(float top, Vec2 size, float left = 0) { return ui::TopLeft({left, top}, size); }

// Both member offers come from here and differ in name, colour and reward. IsFirstReward is set
// before Label() is read, so the text is built for the right reward. The object is handed back
// inactive; CheckExtraMembers or ShowSecondRVButton shows it later.
engine::Button& OfferButton(engine::Scene& scene, engine::Transform& column, const char* name, Color color,
                            bool firstReward)
{
    engine::Image& back = ui::Picture(scene, column, name, At(0, kOfferSize), "home_button", color, true);
    engine::Button& button = MakeButton(back);
    ui::Picture(scene, back.transform(), "Video", LeftOf(22, {84, 84}), "offers_video");
    auto& reward = back.gameObject().AddComponent<HomeRewardText>();
    reward.IsFirstReward = firstReward;
    reward.text = &ui::Label(scene, back.transform(), "Text", LeftOf(116, {132, 96}), reward.Label(),
                             {54, Color::White(), TextAnchor::MiddleLeft});
    ui::Picture(scene, back.transform(), "Crowd", LeftOf(256, {68, 68}), "offers_crowd");
    back.gameObject().SetActive(false);
    return button;
}

void Play(const char* sound)
{
    if (engine::IAudio* audio = engine::IAudio::Current())
        audio->Play(sound);
}

// Grows from 0 at t = 0 to 1 at t = 1 and overshoots on the way: at t = 0.5 it gives 1 - 2.70158 *
// 0.125 + 1.70158 * 0.25, about 1.09. The constants belong together, since c3 = c1 + 1 is what
// makes the start exactly 0.
float EaseOutBack(float t)
{
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}

// Writes every digit without a fraction or an exponent, which a large balance could otherwise get.
// The buffer holds 31 characters, and snprintf cuts anything longer.
std::string Whole(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

} // namespace

HomeOffers& HomeOffers::Build(engine::Scene& scene, engine::Transform& panel)
{
    UIArt::Load("offers");
    engine::RectTransform& column = ui::Node(scene, panel, "OffersColumn", At(kColumnTopPortrait, kColumnSize));
    auto& offers = column.gameObject().AddComponent<HomeOffers>();
    EditorReferences& refs = offers.references;
    refs.Column = &column;
    engine::Transform& c = column.transform();

    // Both offers stand at the same place at the top of the column, so only one may be visible at
    // a time; ShowSecondRVButton hides the first before it shows the second.
    refs.RVButton = &OfferButton(scene, c, "RVPanel", kOrange, true);
    refs.RVPanel = &refs.RVButton->gameObject();
    refs.BiggerButton = &OfferButton(scene, c, "BiggerRVPanel", kMagenta, false);
    refs.BiggerPanel = &refs.BiggerButton->gameObject();

    // The rows inside the card are placed by hand: header 8 to 52, amount 58 to 138, video button
    // 146 to 238, plain button 244 to 304, within a height of 306. A taller row pushes into the
    // next one.
    engine::Image& card =
        ui::Picture(scene, c, "OfflinePanel", At(kCardTop, kCardSize), "home_button", kCardBack, true);
    engine::Transform& o = card.transform();
    refs.OfflinePanel = &card.gameObject();
    Widget(ui::FittedLabel(scene, o, "Header", At(8, kHeaderSize, 10), engine::Localization::Get("_OFFLINE_EARNINGS"),
                           {34, kGold}));
    engine::RectTransform& amount = ui::Node(scene, o, "Amount", At(58, kAmountSize, 20));
    Widget(amount);
    ui::Picture(scene, amount.transform(), "Crowd", LeftOf(20, {72, 72}), "offers_crowd");
    refs.OfflineStarCount = &ui::Label(scene, amount.transform(), "Count", LeftOf(104, {180, 80}), "+0",
                                       {66, Color::White(), TextAnchor::MiddleLeft});

    engine::Image& multiply =
        ui::Picture(scene, o, "RVCollect", At(146, kRVCollectSize, 20), "home_button", kPlayGreen, true);
    refs.RVCollect = &MakeButton(multiply);
    ui::Picture(scene, multiply.transform(), "Video", LeftOf(24, {70, 70}), "offers_video");
    refs.MultiplierText = &ui::Label(scene, multiply.transform(), "Text", LeftOf(110, {170, 80}), "X4",
                                     {60, Color::White(), TextAnchor::MiddleLeft});
    engine::Image& simple =
        ui::Picture(scene, o, "SimpleCollect", At(244, kCollectSize, 20), "home_button", Color::White(), true);
    refs.SimpleCollect = &MakeButton(simple);
    ui::FittedLabel(scene, simple.transform(), "Text", Centered({0, 2}, {260, 54}),
                    engine::Localization::Get("_COLLECT"), {38, kInk, TextAnchor::MiddleCenter, false});
    card.gameObject().SetActive(false);

    // The toast sits on the panel itself; LayOut places it for the window's orientation.
    engine::RectTransform& toast =
        ui::Node(scene, panel, "SkinUnlockObject", {{0.5f, 1}, {0.5f, 1}, kToastPortrait, kToastSize});
    refs.SkinUnlockObject = &toast.gameObject();
    engine::Image& popup = ui::Picture(scene, toast.transform(), "SkinUnlockPopup", Centered({0, 0}, kToastSize),
                                       "home_panel", Color::White(), true);
    refs.SkinUnlockPopup = &ui::Rect(popup);
    refs.SkinUnlockButton = &MakeButton(popup);
    ui::Picture(scene, popup.transform(), "Rays", LeftOf(18, {176, 176}), "offers_rays", kGold);
    refs.SkinUnlockImage =
        &ui::Picture(scene, popup.transform(), "SkinUnlockImage", LeftOf(46, {120, 120}), "offers_skin");
    ui::FittedLabel(scene, popup.transform(), "Title", {{0, 0.5f}, {0, 0.5f}, {214, 34}, {480, 76}},
                    engine::Localization::Get("_NEW_SKIN"), {42, kInk, TextAnchor::MiddleLeft, false});
    // The label starts empty and is not kept in the references: SkinToasts looks it up under the
    // popup by the name "Name", so renaming it here would leave the toast without the skin's name.
    ui::FittedLabel(scene, popup.transform(), "Name", {{0, 0.5f}, {0, 0.5f}, {214, -44}, {480, 66}}, "",
                    {48, kInk, TextAnchor::MiddleLeft});
    toast.gameObject().SetActive(false);
    return offers;
}

void HomeOffers::Awake() { RegisterInstance(); }

void HomeOffers::Start() { HookButtons(); }

// Runs from Start and from OnHomeShown, whichever comes first; _hooked keeps the second call from
// adding every handler again. The handlers hold a Ref rather than this, so a press that arrives
// after the component is gone does nothing.
void HomeOffers::HookButtons()
{
    if (_hooked)
        return;
    _hooked = true;
    EditorReferences& refs = references;
    engine::Ref<HomeOffers> self(this);
    // The slot is the index at which OnDestroy finds the handler to remove. Its array lists the
    // buttons in the same order, with the toast's button in slot 4, so a new button has to be
    // added in both places.
    auto hook = [&](engine::Ref<engine::Button>& button, size_t slot, void (HomeOffers::*action)()) {
        if (engine::Button* b = button.Get())
            _buttons[slot] = b->onClick.Add([self, action] {
                if (HomeOffers* offers = self.Get())
                    (offers->*action)();
            });
    };
    hook(refs.RVButton, 0, &HomeOffers::OnAdditionalClicked);
    hook(refs.BiggerButton, 1, &HomeOffers::OnBiggerAdditionalClicked);
    hook(refs.SimpleCollect, 2, &HomeOffers::CollectStars);
    hook(refs.RVCollect, 3, &HomeOffers::MultiplyReward);
    if (engine::Button* b = refs.SkinUnlockButton.Get())
        _buttons[4] = b->onClick.Add([self] {
            if (HomeOffers* offers = self.Get())
                offers->_toastClosed = true;
        });
}

void HomeOffers::OnDestroy()
{
    EditorReferences& refs = references;
    engine::Ref<engine::Button>* buttons[] = {&refs.RVButton, &refs.BiggerButton, &refs.SimpleCollect, &refs.RVCollect,
                                              &refs.SkinUnlockButton};
    for (size_t i = 0; i < 5; ++i)
        if (engine::Button* b = buttons[i]->Get())
            b->onClick.Remove(_buttons[i]);
    // Holds still counted here belong to offers that were never answered. They are given back one
    // by one, or the manager would go on waiting for a home screen that no longer exists.
    if (GameManager* match = GameManager::Instance()) {
        match->showSecondRVButton.Remove(_second);
        while (_holds > 0)
            Release();
    }
    // The receiver was set only if the home screen was shown, so it is cleared only then;
    // otherwise this could remove one that another instance had set.
    if (_homeShown)
        SkinUnlocker::SetHomeReceiver(nullptr);
    UnregisterInstance();
}

void HomeOffers::Update() { LayOut(); }

// Called every frame, but it does its work only the first time and when the orientation flips. A
// square panel counts as portrait. Until the column has a parent with a RectTransform it returns
// without marking itself done, so the next frame tries again.
void HomeOffers::LayOut()
{
    engine::RectTransform* column = references.Column.Get();
    const auto* parent = column && column->transform().parent()
                             ? column->transform().parent()->gameObject().GetComponent<engine::RectTransform>()
                             : nullptr;
    if (!parent)
        return;
    const engine::Rect area = parent->rect();
    const bool landscape = area.width > area.height;
    if (_laidOut && landscape == _landscape)
        return;
    _laidOut = true;
    _landscape = landscape;
    column->anchoredPosition = {0, -(landscape ? kColumnTopLandscape : kColumnTopPortrait)};
    if (engine::GameObject* toast = references.SkinUnlockObject.Get())
        if (auto* rect = toast->GetComponent<engine::RectTransform>()) {
            rect->anchoredPosition = landscape ? kToastLandscape : kToastPortrait;
            const float scale = landscape ? kToastLandscapeScale : kToastPortraitScale;
            // This scales the toast's root, while SkinToasts animates the popup inside it. The two
            // scales multiply, so a turn of the window in the middle of an animation disturbs
            // neither.
            rect->scale = {scale, scale};
        }
}

// Counts this component's own holds beside the manager's. Without a manager nothing is counted, so
// every counted hold matches one HoldAutoStart and Release can return exactly that many.
void HomeOffers::Hold()
{
    if (GameManager* match = GameManager::Instance()) {
        ++_holds;
        match->HoldAutoStart();
    }
}

void HomeOffers::Release()
{
    if (_holds <= 0)
        return;
    --_holds;
    if (GameManager* match = GameManager::Instance())
        match->ReleaseAutoStart();
}

// Does its work once per instance. Skins come first, before the manager is looked up, so toasts
// appear even in a scene without one; the offers need the manager and are skipped if it is
// missing.
void HomeOffers::OnHomeShown()
{
    if (_homeShown)
        return;
    _homeShown = true;
    HookButtons();
    LayOut();
    engine::Ref<HomeOffers> self(this);
    SkinUnlocker::SetHomeReceiver([self](const Skin& skin) {
        if (HomeOffers* offers = self.Get())
            offers->ShowSkinUnlock(skin);
    });
    // The receiver set above handles skins unlocked from now on; this loop queues those that were
    // already waiting.
    for (const Skin& skin : SkinUnlocker::GetSkinsToUnlock())
        ShowSkinUnlock(skin);

    GameManager* match = GameManager::Instance();
    if (!match)
        return;
    // The results' start-bigger video was watched: this visit is only the way into the next match, which
    // starts by itself with the members it paid for; the offers wait for the next home screen.
    if (BinaryPrefs::GetBool(GameConstants::STARTBIGGER_GAMEOVER, false)) {
        // The flag is cleared before the match starts, so one watched video pays for one start and
        // the next home screen shows its offers again.
        BinaryPrefs::SetBool(GameConstants::STARTBIGGER_GAMEOVER, false);
        // The routine runs on the home canvas: the hidden container takes this component's routines with it.
        if (HomeManager* home = HomeManager::Instance()) {
            home->HideHomeContainer();
            home->StartRoutine(StartBigger());
        }
        return;
    }
    _second = match->showSecondRVButton.Add([self] {
        if (HomeOffers* offers = self.Get())
            offers->ShowSecondRVButton();
    });
    // The repeated start-bigger offers (MultipleStartBiggerConfig) are to take this offer's place once they
    // exist; until then the single offer shows whatever that record says.
    if (!match->Debug().NoRV && !match->Debug().OnlyGameOverRV)
        StartRoutine(CheckExtraMembers());
    const IncrementalSettings& settings = Config<IncrementalSettings>();
    if (settings.UseIncremental && settings.Offline)
        StartRoutine(PassiveIncome());
}

// Takes its hold on the manager directly, not through Hold(), so _holds does not know of it and
// OnDestroy will not return it; the routine does so itself just before Play. The manager is tested
// again after each wait, because the scene may have ended meanwhile.
engine::Routine HomeOffers::StartBigger()
{
    engine::Ref<GameManager> match(GameManager::Instance());
    if (!match)
        co_return;
    match->HoldAutoStart(); // a headless start waits for the members
    co_await engine::WaitForSecondsRealtime{kStartBiggerGrant};
    if (match)
        RewardedOffers::GetLossMinions();
    co_await engine::WaitForSecondsRealtime{kStartBiggerPlay};
    if (!match)
        co_return;
    match->ReleaseAutoStart();
    if (HomeManager* home = HomeManager::Instance())
        home->Play();
}

// Polls until a video is ready and then shows the first offer. A player may wait without limit,
// since the offer just appears late; with an autopilot the wait ends after 3 seconds and the start
// is released. Every way out of this routine has to give back the hold taken at its top.
engine::Routine HomeOffers::CheckExtraMembers()
{
    // With an autopilot the headless start waits for this offer, but never for a video that does not come.
    const bool autopilot = OfferAutopilot::Instance() != nullptr;
    if (autopilot)
        Hold();
    const float giveUp = engine::Time::RealtimeSinceStartup() + 3.0f;
    while (!Nimbra::IsRewardedVideoAvailable()) {
        if (autopilot && engine::Time::RealtimeSinceStartup() > giveUp) {
            Release();
            co_return;
        }
        co_await engine::WaitForSecondsRealtime{kVideoCheckInterval};
    }
    Nimbra::OnRewardedVideoButtonShown("Additional Minions");
    const GetBiggerConfig& config = Constants().GetBiggerConfig;
    if (config.IsBiggerABTest && config.Type == 2) {
        if (autopilot)
            Release();
        co_return;
    }
    HomeReports::TrackShowGetBigger(0);
    ui::SetShown(references.RVPanel.Get(), true);
    if (autopilot) {
        // The order matters: presenting takes a second hold before this one is returned, so the
        // count goes 1, 2, 1 and never touches 0, at which the match could start with the offer
        // still open.
        PresentExtraMembers(false);
        Release(); // the presented offer holds the start from here
    }
}

// The answer is an index into the two names given: 0 takes the offer, 1 skips it. Skipping returns
// the hold at once. Taking presses the real button, so the autopilot goes through the same handler
// as a player, and leaves the hold to ReleaseWhenAdClosed, even if the button had been hidden by
// then.
void HomeOffers::PresentExtraMembers(bool bigger)
{
    engine::Ref<HomeOffers> self(this);
    Hold();
    OfferAutopilot::Present({bigger ? "bigger_extra_members" : "extra_members",
                             {"take", "skip"},
                             {1.0f, 0.6f},
                             [self, bigger](size_t answer) {
                                 HomeOffers* offers = self.Get();
                                 if (!offers)
                                     return;
                                 if (answer == 0) {
                                     engine::Button* button =
                                         (bigger ? offers->references.BiggerButton : offers->references.RVButton).Get();
                                     if (button && button->gameObject().activeInHierarchy())
                                         button->Press();
                                     // The start waits for the video, and for a granted first offer's second
                                     // one, which holds it again when it shows.
                                     offers->StartRoutine(offers->ReleaseWhenAdClosed());
                                     return;
                                 }
                                 offers->Release();
                             }});
}

engine::Routine HomeOffers::ReleaseWhenAdClosed()
{
    // With any SDK other than the local one there is no current ad to ask about, so the video
    // counts as closed and only the fixed wait remains.
    auto closed = [] {
        const LocalNimbraSdk* sdk = Nimbra::SdkAs<LocalNimbraSdk>();
        return !sdk || !sdk->CurrentAd();
    };
    // The frame in between gives the press time to open its video; asked at once, the test could
    // find no ad yet and release the start too early.
    co_await engine::NextFrame();
    co_await engine::WaitUntil(closed);
    co_await engine::WaitForSecondsRealtime{kAfterAdSeconds};
    Release();
}

// Runs when the match raises showSecondRVButton, and only on the home screen. _secondShown is
// never reset, so the bigger offer appears at most once per instance, however often the event
// comes.
void HomeOffers::ShowSecondRVButton()
{
    if (_secondShown || !GameManager::Instance() || !GameManager::Instance()->IsOnHome())
        return;
    _secondShown = true;
    ui::SetShown(references.RVPanel.Get(), false);
    ui::SetShown(references.BiggerPanel.Get(), true);
    Nimbra::OnRewardedVideoButtonShown("Bigger Additional Minions");
    if (OfferAutopilot::Instance())
        PresentExtraMembers(true);
}

void HomeOffers::OnAdditionalClicked()
{
    GameManager* match = GameManager::Instance();
    if (!match || !match->IsOnHome())
        return;
    // The button is hidden before the reward is requested, so a second press cannot ask for the
    // same reward again.
    ui::SetShown(references.RVPanel.Get(), false);
    RewardedOffers::RewardedAdditionalMinion();
}

void HomeOffers::OnBiggerAdditionalClicked()
{
    GameManager* match = GameManager::Instance();
    if (!match || !match->IsOnHome())
        return;
    ui::SetShown(references.BiggerPanel.Get(), false);
    RewardedOffers::RewardedBiggerAdditionalMinion();
}

// Shows what the crowd earned while the player was away and waits for the choice. _waitingForInput
// is true while the panel is open and _chosen becomes true at the first accepted press. The
// routine ends its wait on the former, which Collect clears, so with a video the panel stays up
// until the reward is paid.
engine::Routine HomeOffers::PassiveIncome()
{
    GameManager* match = GameManager::Instance();
    IncrementalManager* upgrades = IncrementalManager::Instance();
    TimeController* time = TimeController::Instance();
    if (!match || !upgrades)
        co_return;
    _waitingForInput = true;
    const IncrementalSettings& settings = Config<IncrementalSettings>();
    // Wall-clock minutes away, read once per run; a clock set back pays nothing.
    const double minutes = TimeController::PayableOfflineMinutes(time ? time->GetMinutesSinceLastLogin() : 0);
    const double rate = upgrades->OfflineRate();
    // The panel's test keeps the fraction (0.83 stays below a minimum of 1); what it pays is whole.
    const double gain = std::min(minutes * rate / 60, TimeController::kMaxOfflineEarnings);
    if (rate > 0 && gain >= settings.Offline_MinimumDisplay) {
        Nimbra::OnRewardedVideoButtonShown(GameConstants::MultiplyOfflineRewardsRV);
        engine::Log::Info("Rewarded " + std::to_string(minutes) + "   " + std::to_string(rate / 60));
        _passivePopulation = TimeController::OfflineEarnings(minutes, rate);
        _chosen = false;
        ui::SetText(references.OfflineStarCount.Get(), "+" + Whole(_passivePopulation));
        ui::SetText(references.MultiplierText.Get(), "X" + std::to_string(upgrades->OfflineRVMultiplier()));
        ui::SetShown(references.OfflinePanel.Get(), true);
        // At first only the video button is visible; the plain one follows after
        // kSimpleCollectDelay.
        ui::SetShown(references.SimpleCollect ? &references.SimpleCollect->gameObject() : nullptr, false);
        ui::SetShown(references.RVCollect ? &references.RVCollect->gameObject() : nullptr, true);
        if (OfferAutopilot::Instance()) {
            Hold();
            engine::Ref<HomeOffers> self(this);
            OfferAutopilot::Present(
                {"offline_earnings", {"collect", "multiply"}, {1.2f, 0.8f}, [self](size_t answer) {
                     if (HomeOffers* offers = self.Get()) {
                         engine::Button* button =
                             (answer == 0 ? offers->references.SimpleCollect : offers->references.RVCollect).Get();
                         if (button)
                             button->Press();
                         offers->StartRoutine(offers->ReleaseWhenAdClosed());
                     }
                 }});
        }
        co_await engine::NextFrame();
        co_await engine::WaitForSecondsRealtime{kSimpleCollectDelay};
        // Skipped if the reward was already paid during the delay. While a chosen video is still
        // playing the button does appear, but CollectStars ignores it because _chosen is set.
        if (_waitingForInput)
            ui::SetShown(references.SimpleCollect ? &references.SimpleCollect->gameObject() : nullptr, true);
        auto chosen = [this] { return !_waitingForInput; };
        co_await engine::WaitUntil(chosen);
    } else {
        _waitingForInput = false;
    }
    // The count-up's start: now is the last collection, so the time away is paid once.
    if (time)
        time->CollectRewards();
    ui::SetShown(references.OfflinePanel.Get(), false);
}

// The one place where offline earnings reach the balance. The old balance is read first because
// the report needs both values. The flag is cleared even if nothing was paid, otherwise
// PassiveIncome would wait for ever with its panel open.
void HomeOffers::Collect(double amount, bool rvUsed)
{
    GameManager* match = GameManager::Instance();
    if (match && amount > 0) {
        const double balance = match->Population().PopulationCurrency();
        match->Population().SetPopulationCurrency(balance + amount);
        HomeReports::TrackCollectOffline(balance, balance + amount, amount, rvUsed);
        Play("Coin");
    }
    _waitingForInput = false;
}

void HomeOffers::CollectStars()
{
    if (!_waitingForInput || _chosen)
        return;
    _chosen = true;
    Collect(_passivePopulation, false);
}

// Without a video ready the press is ignored and the choice stays open, so the plain button still
// works. Once accepted, _chosen blocks the other ways to collect while the video runs.
void HomeOffers::MultiplyReward()
{
    if (!_waitingForInput || _chosen || !Nimbra::IsRewardedVideoAvailable())
        return;
    _chosen = true;
    engine::Ref<HomeOffers> self(this);
    // Amount and multiplier are copied now, so the callback pays what the panel showed. With 250
    // earned and a multiplier of 4, a watched video pays 1000 and one closed early still pays 250.
    const double n = _passivePopulation;
    const int multiplier = IncrementalManager::Instance() ? IncrementalManager::Instance()->OfflineRVMultiplier() : 1;
    Nimbra::ShowRewardedVideo(
        [self, n, multiplier](bool watched) {
            if (HomeOffers* offers = self.Get())
                offers->Collect(watched ? n * multiplier : n, watched);
        },
        GameConstants::MultiplyOfflineRewardsRV);
}

// For a player who starts the match with the panel still open: the plain amount is paid rather
// than lost. CollectRewards is called here as well, because hiding the home container can end
// PassiveIncome before it gets there. If a video was chosen, its callback does the paying and
// nothing happens here.
void HomeOffers::CollectBeforePlay()
{
    if (_waitingForInput && !_chosen) {
        _chosen = true;
        Collect(_passivePopulation, false);
        if (TimeController* time = TimeController::Instance())
            time->CollectRewards();
    }
}

// Only one toast routine runs at a time. A skin that arrives while one is showing just joins the
// queue, and the running loop reaches it in order of arrival.
void HomeOffers::ShowSkinUnlock(const Skin& skin)
{
    _skinWaitList.push_back(skin);
    if (!_isUnlockingSkin)
        StartRoutine(SkinToasts());
}

engine::Routine HomeOffers::SkinToasts()
{
    _isUnlockingSkin = true;
    engine::GameObject* root = references.SkinUnlockObject.Get();
    engine::RectTransform* popup = references.SkinUnlockPopup.Get();
    engine::Button* button = references.SkinUnlockButton.Get();
    while (!_skinWaitList.empty() && root && popup) {
        // Copied, not referenced, because the next line removes the entry and the skin is used
        // further on.
        const Skin skin = _skinWaitList.front();
        _skinWaitList.pop_front();
        _shownSkin = skin.Id;
        if (engine::Image* image = references.SkinUnlockImage.Get())
            image->color = skin.UITextColor;
        if (engine::Transform* name = popup->transform().Find("Name")) {
            ui::SetText(name->gameObject().GetComponent<engine::Text>(), skin.Id);
            ui::SetTextColor(name->gameObject().GetComponent<engine::Text>(), skin.UITextColor);
        }
        // Set to nothing before the root is activated, so the popup does not flash at full size
        // for a frame.
        popup->scale = {0, 0};
        if (button)
            button->interactable = false;
        root->SetActive(true);
        Play("UnlockSkin");
        for (float start = engine::Time::RealtimeSinceStartup();;) {
            // Real time keeps the animation independent of the game's time scale. The cap at 1 and
            // the exit after the scale is set make the last frame land on exactly full size,
            // however long that frame was.
            const float t = std::min(1.0f, (engine::Time::RealtimeSinceStartup() - start) / kToastIn);
            const float s = EaseOutBack(t);
            popup->scale = {s, s};
            if (t >= 1)
                break;
            co_await engine::NextFrame();
        }
        // Reset only after the popup has grown, so a press left over from the previous toast
        // cannot close this one at once.
        _toastClosed = false;
        if (button)
            button->interactable = true;
        const float until = engine::Time::RealtimeSinceStartup() + kToastSeconds;
        auto closed = [this, until] { return _toastClosed || engine::Time::RealtimeSinceStartup() >= until; };
        co_await engine::WaitUntil(closed);
        if (button)
            button->interactable = false;
        for (float start = engine::Time::RealtimeSinceStartup();;) {
            const float t = std::min(1.0f, (engine::Time::RealtimeSinceStartup() - start) / kToastIn);
            // Shrinks slowly at first and then faster: halfway, after 0.15 of the 0.3 seconds, the
            // scale is 1 - 0.25 = 0.75, and it ends at exactly 0.
            const float s = 1 - t * t;
            popup->scale = {s, s};
            if (t >= 1)
                break;
            co_await engine::NextFrame();
        }
        root->SetActive(false);
        _shownSkin.clear();
    }
    // Cleared only when the queue is empty or the toast's objects are missing; from here on the
    // next skin starts a new routine.
    _isUnlockingSkin = false;
}

} // namespace game
