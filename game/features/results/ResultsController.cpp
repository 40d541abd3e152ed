/*
 * Runs the end of a match from the banner to the interstitial or reset. GameOver works out the
 * player's place, shows the banner and starts GameOverEndScreen, which fills the popup and later
 * has ActiveGameOverButton open the way out. Continue goes through LeaveFlow and the double reward
 * through DoubleXPVideo, and the shared _leaving flag lets one of them run. For a survivor with
 * UsePopulation on, the exit passes through PopulationCounter, which counts the team into the
 * population while PopPopulation removes its minions at the pace set by PopCounter. Waits given in
 * seconds run on real time.
 */
#include "game/features/results/ResultsController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/IAudio.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Ease.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/ExtraTimeConfig.h"
#include "game/config/ItemsConfig.h"
#include "game/config/StartBiggerGameOver.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionDatas.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/features/results/SkinUnlockPanel.h"
#include "game/features/results/UIGameOverRankingElement.h"
#include "game/match/GameManager.h"
#include "game/match/RewardedOffers.h"
#include "game/services/Nimbra.h"
#include "game/skins/Inventory.h"
#include "game/skins/SkinPrices.h"
#include "game/ui/ExtraTimeUIManager.h"
#include "game/ui/GameOverScreenController.h"
#include "game/ui/OfferAutopilot.h"
#include "game/ui/UIBuild.h"

namespace game {
namespace {

constexpr int kPlayerTeam = 1;
// The results' movements, in canvas units: the banner comes in from the right and leaves upward; the popups
// rise from below the window.
constexpr float kBannerEntry = 1600;
constexpr float kBannerExit = 1100;
constexpr float kPopUpHiddenY = -2000;

// Asked for at each use instead of being kept, so a coroutine that resumes after a wait works with
// the screen current at that moment, or gets null.
GameOverScreenController* CurrentScreen()
{
    const UIManager* screens = UIManager::Instance();
    return screens ? screens->CurrentGameoverScreen() : nullptr;
}

} // namespace

void ResultsController::Awake()
{
    // An instance that fails to register stops here and is not published to the UIManager.
    if (!RegisterInstance())
        return;
    UIManager::PublishResults(*this, static_cast<IResultsScreens&>(*this));
}

void ResultsController::Start()
{
    // Has to run before the listener is added, because it fills _gameOverButton. With EndGameFS on
    // it returns early, and the continue button gets no listener here.
    TakeContinueButton();
    if (engine::Button* button = _gameOverButton.Get())
        button->onClick.Add([this] { CALLBACK_BUTTON_QUIT(); });
    if (GameOverScreenController* screen = references.GameOver.Get())
        if (engine::Button* rv = screen->RVButton.Get())
            rv->onClick.Add([this] { DoubleXPVideo(); });
}

void ResultsController::OnDestroy()
{
    UIManager::WithdrawResults(*this);
    Singleton::OnDestroy();
}

void ResultsController::Update()
{
    // The touch watch: the count-up skips ahead on a touch.
    if (engine::Input::PointerPressedThisFrame())
        inputDetected = true;
    if (_pulse)
        if (SkinUnlockPanel* panel = CountUpPanel())
            if (engine::Text* count = panel->PopulationCount.Get())
                if (auto* rect = count->gameObject().GetComponent<engine::RectTransform>()) {
                    const float t = engine::Time::RealtimeSinceStartup() - _pulseStart;
                    // The absolute sine gives two beats a second between scale 1 and 1.2: at t =
                    // 0.25 the sine is 1 and the scale 1.2, at t = 0.5 it is back to about 1.
                    const float s = 1 + 0.2f * std::min(std::abs(std::sin(2 * 3.14159265f * t)), 1.0f);
                    rect->scale = {s, s};
                }
}

void ResultsController::Reset()
{
    // Both variants are hidden, since CountUpPanel chooses between them by a setting and this
    // method doesn't ask which one was used.
    ui::SetShown(references.SkinUnlockPanelOld.Get(), false);
    ui::SetShown(references.SkinUnlockPanelNew.Get(), false);
    if (GameOverScreenController* screen = CurrentScreen())
        screen->DoReset();
    if (GameOverScreenController* classic = references.GameOver.Get())
        for (const engine::Ref<UIGameOverRankingElement>& row : classic->goRankingElements)
            if (UIGameOverRankingElement* r = row.Get())
                ui::SetShown(&r->gameObject(), false);
    // Switches the continue button off again; it stays so until ActiveGameOverButton enables it
    // for the next results.
    TakeContinueButton();
}

// Fetches the classic screen's button and disables it, so a touch can't leave the results before
// they have been shown. Under EndGameFS the button is left alone, and ActiveGameOverButton makes
// the same check before enabling it.
void ResultsController::TakeContinueButton()
{
    const GameManager* match = GameManager::Instance();
    if (match && match->Debug().EndGameFS)
        return;
    if (GameOverScreenController* classic = references.GameOver.Get()) {
        _gameOverButton = classic->gameObject().GetComponent<engine::Button>();
        if (engine::Button* button = _gameOverButton.Get())
            button->interactable = false;
    }
}

// Returns the player's place counted from 1, or a negative code when the match ended without a
// death: -1 for an empty leader list, -2 when the player's team isn't in it, -3 from FillRows when
// the player stands beyond the first TeamCount entries. On -1 and -2 no results screen is shown
// and no coroutine starts, though PlayerDied is already set.
int ResultsController::GameOver(bool dead)
{
    GameOverScreenController* screen = CurrentScreen();
    Nimbra::HideBanner();
    PlayerDied = dead;
    _continueActive = false;
    GameManager* match = GameManager::Instance();
    MinionManager* registry = MinionManager::Instance();

    int position = 0;
    std::string banner;
    if (!dead) {
        const std::vector<MinionLeader*> list = OrderedResults();
        if (list.empty())
            return -1;
        if (std::none_of(list.begin(), list.end(), [](const MinionLeader* l) { return l->GetTeamID() == kPlayerTeam; }))
            return -2;
        // Without a screen there are no rows to fill, so the place comes straight from the
        // registry, or is 0 if that is missing too.
        position = screen ? FillRows(*screen, list) : (registry ? registry->GetPlayerPosition() : 0);
        banner = engine::Localization::Get("_TIMEOUT");
    } else {
        position = match ? match->GetDeadRanking() : 0;
        banner = engine::Localization::Get("_KILLED");
    }

    // The double reward needs an available rewarded video and both debug switches off.
    // PresentResultsOffer later reads this decision back from the button's visibility.
    const bool noDouble =
        (match && (match->Debug().NoRV || match->Debug().OnlyStartBiggerRV)) || !Nimbra::IsRewardedVideoAvailable();
    if (screen) {
        ui::SetShown(screen->RVButton ? &screen->RVButton->gameObject() : nullptr, !noDouble);
        ui::SetShown(screen->GameOverRewardSlot.Get(), !noDouble);
    }
    // The button can also be shown after a death, but its appearance is reported for survivors
    // alone.
    if (!noDouble && !dead)
        Nimbra::OnRewardedVideoButtonShown("Double Reward");

    if (UIManager* screens = UIManager::Instance())
        screens->ShowResultsScreen();
    float delay = kResultsAfterStill;
    if (screen) {
        ui::SetShown(screen->GameOverTransition.Get(), true);
        ui::SetText(screen->GameOverTransitionText.Get(), banner);
        const ExtraTimeUIManager* extraTime = ExtraTimeUIManager::Instance();
        // The banner stays still only while extra time could yet be used: its manager exists, the
        // config enables it and ExtraTimeUsed is false. In every other case it slides, and the
        // results wait for kResultsAfterSlide instead.
        const bool slide = !extraTime || !Config<ExtraTimeConfig>().ExtraTimeEnabled || extraTime->ExtraTimeUsed;
        if (engine::RectTransform* rect = screen->GameOverTransitionRect.Get(); rect && slide) {
            // In from the right, a second in the middle, then away up: the results follow under it.
            delay = kResultsAfterSlide;
            // Must be read before the shift below, because both tweens are measured from it. With
            // rest at (0, 0) the banner starts at x = 1600, stops at 0 and leaves to y = 1100.
            const engine::Vec2 rest = rect->anchoredPosition;
            rect->anchoredPosition = {rest.x + kBannerEntry, rest.y};
            engine::Ref<engine::RectTransform> target(rect);
            engine::Ref<engine::GameObject> transition = screen->GameOverTransition;
            // Getter and setter go through a Ref, so a tween that outlives the banner reads a zero
            // vector and writes nothing.
            auto get = [target] { return target ? target->anchoredPosition : engine::Vec2{}; };
            auto set = [target](engine::Vec2 p) {
                if (engine::RectTransform* r = target.Get())
                    r->anchoredPosition = p;
            };
            engine::Tween::To(get, set, rest, kBannerSlide)
                .SetUpdate(true)
                .SetTarget(rect->gameObject())
                .OnComplete([get, set, rest, target, transition] {
                    if (!target)
                        return;
                    engine::Tween::To(get, set, engine::Vec2{rest.x, rest.y + kBannerExit}, kBannerSlide)
                        .SetDelay(kBannerHold)
                        .SetUpdate(true)
                        .SetTarget(target->gameObject())
                        .OnComplete([set, rest, transition] {
                            // Hidden before it is moved, so the jump back isn't seen. The next
                            // GameOver takes its rest position from the rect, and without the move
                            // back each slide would start 1100 units higher than the last.
                            ui::SetShown(transition.Get(), false);
                            set(rest); // in place for the next results of this screen
                        });
                });
        }
    }
    // GameOver returns at once; the popup is built by this coroutine once the banner has had its
    // delay.
    StartRoutine(GameOverEndScreen(dead, delay));
    PlayerPosition = position;
    // The adaptive difficulty has the place from the match's results chain ("adaptive difficulty").
    return position;
}

std::vector<MinionLeader*> ResultsController::OrderedResults()
{
    const MinionManager* registry = MinionManager::Instance();
    std::vector<MinionLeader*> list = registry ? registry->GetOrderedLeaderList() : std::vector<MinionLeader*>{};
    // Puts the living ahead of the dead and keeps the registry's order inside both groups: A, B
    // (dead), C becomes A, C, B. A plain partition could shuffle the ranking.
    std::stable_partition(list.begin(), list.end(), [](const MinionLeader* l) { return !l->IsDead; });
    return list;
}

// Writes the ranking into the screen's rows and returns the player's place. The list index i gives
// the place and row gives the slot on screen; the two part when leaders are skipped.
int ResultsController::FillRows(GameOverScreenController& screen, const std::vector<MinionLeader*>& list)
{
    const MinionManager* registry = MinionManager::Instance();
    const GameManager* match = GameManager::Instance();
    const bool fs = match && match->Debug().EndGameFS;
    const size_t teams = static_cast<size_t>(std::max(0, Constants().TeamCount));
    // Stays -3 if the player isn't among the entries the loop visits.
    int playerPosition = -3;
    size_t row = 0;
    for (size_t i = 0; i < teams && i < list.size(); ++i) {
        const MinionLeader& leader = *list[i];
        const bool isPlayer = leader.GetTeamID() == kPlayerTeam;
        if (isPlayer)
            playerPosition = static_cast<int>(i) + 1;
        // EndGameFS shows the first three and the player. A player in fifth place (i = 4) lands in
        // the fourth row, while Set still receives 4 as the index.
        if (fs && i >= 3 && !isPlayer)
            continue;
        // Goes on instead of breaking, so the player's place is still found when the rows have run
        // out.
        if (row >= screen.goRankingElements.size())
            continue;
        if (UIGameOverRankingElement* element = screen.goRankingElements[row].Get()) {
            ui::SetShown(&element->gameObject(), true);
            element->Set(registry ? registry->GetTeamSize(leader.GetTeamID()) : 0, leader.PlayerName,
                         ui::TeamColor(leader.GetTeamID()), leader.IsDead, static_cast<int>(i), isPlayer);
        }
        // An empty Ref uses up its slot as well, so the leader that met it isn't shown.
        ++row;
    }
    // Rows left over from a longer earlier fill would otherwise stay visible below the new
    // ranking.
    for (; row < screen.goRankingElements.size(); ++row)
        if (UIGameOverRankingElement* element = screen.goRankingElements[row].Get())
            ui::SetShown(&element->gameObject(), false);
    return playerPosition;
}

engine::Routine ResultsController::GameOverEndScreen(bool dead, float delay)
{
    // The screen, match and registry are looked up after this wait, not before, since any of them
    // may have changed during the banner.
    co_await engine::WaitForSecondsRealtime{delay};
    GameOverScreenController* screen = CurrentScreen();
    GameManager* match = GameManager::Instance();
    MinionManager* registry = MinionManager::Instance();
    if (!screen)
        co_return;
    int position = 0;
    float continueDelay = 0;
    // Places the popup at its start height at once and tweens only y, leaving x as laid out. The
    // tween is returned so that a caller can chain its completion, as the survivor's branch does.
    auto slideTo = [](engine::GameObject* popup, float from, float to, float seconds) {
        auto* rect = popup ? popup->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect)
            return engine::Tween{};
        rect->anchoredPosition.y = from;
        engine::Ref<engine::RectTransform> target(rect);
        return engine::Tween::To([target] { return target ? target->anchoredPosition.y : 0.0f; },
                                 [target](float y) {
                                     if (engine::RectTransform* r = target.Get())
                                         r->anchoredPosition.y = y;
                                 },
                                 to, seconds)
            .SetEase(engine::Ease::OutBack)
            .SetUpdate(true)
            .SetTarget(rect->gameObject());
    };
    if (dead) {
        position = match ? match->GetDeadRanking() : 0;
        ui::SetShown(screen->GameOverDead.Get(), true);
        slideTo(screen->GameOverDeathPopUp.Get(), kPopUpHiddenY, 0, 0.3f);
        ui::SetText(screen->DeathPositionText.Get(), ui::Marked("#", position));
        const MinionLeader* player = registry ? registry->GetLeader(kPlayerTeam) : nullptr;
        // Only ids above 0 count as a killer. For others, or without a player leader, the name
        // stays empty and the text keeps its colour.
        const int killer = player ? player->KillerId : -1;
        const std::string name = registry && killer > 0 ? registry->GetNameForTeam(killer) : std::string();
        std::string line = engine::Localization::Get("_KILLED_BY");
        const size_t x = line.find("{X}");
        // In Chinese the name goes inside the sentence in place of the three characters {X}, so
        // the separate killer line is cleared.
        if (engine::Localization::CurrentLanguage() == "Chinese") {
            ui::SetText(screen->KillerText.Get(), "");
            if (x != std::string::npos)
                line.replace(x, 3, name);
            ui::SetText(screen->YouvebeenKilledText.Get(), line);
        } else {
            // The line's words above, the killer's name below in the killer's colour.
            if (x != std::string::npos)
                line = line.substr(0, x);
            // A text like "Killed by {X}" has been cut to "Killed by " and loses its last space
            // here. The empty check ends the loop for a text made of spaces alone.
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            ui::SetText(screen->YouvebeenKilledText.Get(), line);
            ui::SetText(screen->KillerText.Get(), name);
            if (killer > 0)
                ui::SetTextColor(screen->KillerText.Get(), ui::TeamColor(killer));
        }
        screen->OnLocalLeaderboardShown();
    } else {
        // The chest room's step (when it is enabled and due) joins here with the chest room.
        ui::SetShown(screen->GameOverTimer.Get(), true);
        std::vector<MinionLeader*> list = OrderedResults();
        // An empty list gets one more try a frame later. If it is still empty, FillRows hides all
        // the rows and returns -3.
        if (list.empty()) {
            co_await engine::NextFrame();
            list = OrderedResults();
        }
        // GameOver filled the rows before the banner, so they are filled again from the present
        // order. The stars and the end-of-game report below use this second result.
        position = FillRows(*screen, list);
        engine::Ref<ResultsController> self(this);
        // The rows pop only once the popup has landed, and both controller and screen are found
        // again because the slide takes 0.2 seconds. Hidden rows add no delay: three visible ones
        // start at 0, one and two times kRowPopGap.
        slideTo(screen->GameOverTimerPopUp.Get(), kPopUpHiddenY, 0, 0.2f).OnComplete([self] {
            ResultsController* m = self.Get();
            GameOverScreenController* s = m ? CurrentScreen() : nullptr;
            if (!s)
                return;
            float d = 0;
            int spot = 0;
            for (const engine::Ref<UIGameOverRankingElement>& row : s->goRankingElements)
                if (UIGameOverRankingElement* r = row.Get(); r && r->gameObject().activeSelf()) {
                    r->Pop(d, spot++);
                    d += kRowPopGap;
                }
        });
        screen->OnLocalLeaderboardShown();
        // Survivors wait 1.5 seconds before they can continue; after a death the delay stays 0.
        continueDelay = 1.5f;
    }
    ui::SetText(screen->RankText.Get(), ui::Marked("+", StarsForPlace(position)));
    // Made invisible here so that the fade in ActiveGameOverButton starts from nothing.
    if (engine::Text* touch = screen->TouchToContinue.Get())
        touch->color.a = 0;
    if (match)
        match->NimbraGameEnd(position, dead);
    engine::Ref<ResultsController> self(this);
    Invoke(
        [self] {
            if (ResultsController* m = self.Get())
                m->ActiveGameOverButton();
        },
        continueDelay, /*realTime=*/true);
}

// Opens the results to input: fades in the continue hint, enables the button and hands the choice
// to the autopilot. Under EndGameFS the first two are skipped, but the offer is still presented.
void ResultsController::ActiveGameOverButton()
{
    _continueActive = true;
    const GameManager* match = GameManager::Instance();
    if (!(match && match->Debug().EndGameFS)) {
        if (GameOverScreenController* screen = CurrentScreen())
            if (engine::Text* touch = screen->TouchToContinue.Get()) {
                engine::Ref<engine::Text> target(touch);
                engine::Tween::Fade([target] { return target ? target->color : engine::Color{}; },
                                    [target](engine::Color c) {
                                        if (engine::Text* t = target.Get())
                                            t->color = c;
                                    },
                                    kContinueAlpha, 0.5f)
                    .SetUpdate(true)
                    .SetTarget(touch->gameObject());
            }
        if (engine::Button* button = _gameOverButton.Get())
            button->interactable = true;
    }
    PresentResultsOffer();
}

void ResultsController::PresentResultsOffer()
{
    const GameOverScreenController* screen = CurrentScreen();
    // Asks for activeInHierarchy, so "double" is left out when the button or any parent of it is
    // hidden, including when GameOver found no video to offer.
    const bool canDouble = screen && screen->RVButton && screen->RVButton->gameObject().activeInHierarchy();
    std::vector<std::string> answers{"continue"};
    if (canDouble)
        answers.emplace_back("double");
    engine::Ref<ResultsController> self(this);
    // The answer is an index into answers: 1 is "double", present only when canDouble added it,
    // and anything else continues. The Ref covers a controller destroyed before the answer comes.
    OfferAutopilot::Present({"double_reward", answers, {1.0f, 1.0f}, [self](size_t answer) {
                                 if (ResultsController* m = self.Get())
                                     answer == 1 ? m->DoubleXPVideo() : m->CALLBACK_BUTTON_QUIT();
                             }});
}

void ResultsController::CALLBACK_BUTTON_QUIT()
{
    // DoubleXPVideo sets the same flag, so a repeated press, or a press after the video was
    // chosen, can't start a second exit.
    if (_leaving)
        return;
    _leaving = true;
    StartRoutine(LeaveFlow());
}

engine::Routine ResultsController::LeaveFlow()
{
    GameManager* match = GameManager::Instance();
    if (!match)
        co_return;
    const StartBiggerGameOver& bigger = Config<StartBiggerGameOver>();
    // The count-up is for survivors with UsePopulation on; everyone else leaves directly. With
    // StartBigger off that means an interstitial, with StartBigger and AfterFS an interstitial
    // followed by ShowStartBiggerGroups, and with StartBigger alone ShowStartBiggerGroups at once.
    if (!Config<ItemsConfig>().UsePopulation || PlayerDied) {
        if (!bigger.StartBigger || bigger.AfterFS) {
            // The chest room's step joins here with the chest room.
            if (bigger.StartBigger && bigger.AfterFS) {
                engine::Ref<ResultsController> self(this);
                match->InterstitialEndGame(PlayerDied, [self] {
                    if (ResultsController* m = self.Get())
                        m->ShowStartBiggerGroups();
                });
            } else {
                match->InterstitialEndGame(PlayerDied);
            }
        } else {
            ShowStartBiggerGroups();
        }
        co_return;
    }
    StartCountUp(/*showInterstitial=*/true);
}

void ResultsController::StartCountUp(bool showInterstitial)
{
    // PopulationCounter turns these two marks on at an unlock, so they are cleared before a new
    // count.
    if (SkinUnlockPanel* panel = CountUpPanel()) {
        ui::SetShown(panel->UnlockedBackground ? &panel->UnlockedBackground->gameObject() : nullptr, false);
        ui::SetShown(panel->UnlockedForeground ? &panel->UnlockedForeground->gameObject() : nullptr, false);
    }
    // The skin count-up (AutoBuySkins with a next skin to unlock) joins here with the skins' unlock rule;
    // until then every count-up is the plain one.
    StartRoutine(PopulationCounter(showInterstitial));
}

// Picks the panel by the coins setting on each call. The result is null when the reference is
// empty or the object has no SkinUnlockPanel, and callers check for that.
SkinUnlockPanel* ResultsController::CountUpPanel() const
{
    engine::GameObject* panel =
        (IsCoinsEnabled() ? references.SkinUnlockPanelNew : references.SkinUnlockPanelOld).Get();
    return panel ? panel->GetComponent<SkinUnlockPanel>() : nullptr;
}

void ResultsController::UpdatePopulationCount(double start, double now, double end)
{
    SkinUnlockPanel* panel = CountUpPanel();
    if (!panel)
        return;
    char buffer[32];
    // The coins panel shows two numbers moving against each other, what remains and what has been
    // gained: start 100, now 130 and end 150 give "20" and "+30". The plain panel would show
    // "130".
    if (panel->coinsVariant) {
        std::snprintf(buffer, sizeof buffer, "%.0f", end - now);
        ui::SetText(panel->PopulationCount.Get(), buffer);
        // Rounded up, so a gain that has only just begun already reads +1.
        std::snprintf(buffer, sizeof buffer, "+%.0f", std::ceil(now - start));
        ui::SetText(panel->coinsText.Get(), buffer);
        return;
    }
    std::snprintf(buffer, sizeof buffer, "%.0f", now);
    ui::SetText(panel->PopulationCount.Get(), buffer);
}

engine::Routine ResultsController::PopulationCounter(bool showInterstitial)
{
    GameManager* match = GameManager::Instance();
    MinionManager* registry = MinionManager::Instance();
    SkinUnlockPanel* panel = CountUpPanel();
    if (!match) {
        co_return;
    }
    // The extra 1 makes the gain 1 even without a registry. With a team of 49, a population of
    // 1000 and a currency of 200: g = 50, P = 1000, S = 800, E = 1050. Subtracting S turns the
    // shown range into 200 to 250, the currency's part of the total.
    const double g = (registry ? registry->GetTeamSize(kPlayerTeam) : 0) + 1;
    const double P = match->Population().CurrentPopulation();
    const double S = P - match->Population().PopulationCurrency();
    const double E = P + g;
    // Saved before the animation starts, so the gain is on record if the count never reaches its
    // end.
    BinaryPrefs::SetDouble(GameConstants::PopulationNotAdded, g);
    PopCounter = 0;
    inputDetected = false;
    if (UIManager* screens = UIManager::Instance())
        screens->SetGameOverActive(false);
    if (panel) {
        ui::SetShown(&panel->gameObject(), true);
        ui::SetShown(panel->PopulationParent.Get(), true);
    }
    const double seconds = std::max(0.1, static_cast<double>(Config<ItemsConfig>().PopulationCountTimer));
    // The step is per frame and reckoned at 60 frames a second: a gain of 50 over 2 seconds is 50
    // / 120, about 0.42 a frame. At 30 frames a second the count takes twice as long. The 0.1
    // floor above keeps a zero timer from dividing by zero.
    const double r = g / (seconds * 60);
    double c = P;
    UpdatePopulationCount(P - S, c - S, E - S);
    co_await engine::WaitForSecondsRealtime{0.2f};
    // Runs beside this loop: each step raises PopCounter here and PopPopulation spends it.
    StartRoutine(PopPopulation());
    // Cleared a second time so that a touch made during the 0.2 second wait doesn't skip the
    // count.
    inputDetected = false;
    _pulse = true;
    _pulseStart = engine::Time::RealtimeSinceStartup();
    // Skin progress: at or above a threshold the next skin of the unlock order is unlocked there, and the count
    // goes on from the threshold half a second later.
    ItemsConfig& items = SkinPrices::Items();
    const bool skinProgress = items.AutoBuySkins;
    // Evaluated afresh at each step, because an unlock changes which skin is next. It is null when
    // AutoBuySkins is off or there is no inventory, and then no unlock or bar update happens.
    auto target = [skinProgress]() -> const Skin* {
        const Inventory* inventory = Inventory::Instance();
        return skinProgress && inventory ? inventory->GetNextSkin() : nullptr;
    };
    while (c < E) {
        c = std::min(E, c + r);
        PopCounter += r;
        if (const Skin* next = target(); next && c >= SkinPrices::GetPrice(items)) {
            const double threshold = SkinPrices::GetPrice(items);
            // Takes the overshoot back: with a threshold of 1000 and a step of 0.4, going from
            // 999.8 to 1000.2 returns to 1000. If the count was already past the threshold before
            // this step, it doesn't fall below c - r.
            c = std::max(c - r, threshold);
            Inventory::Instance()->UnlockSkin(next->Id, "POPULATION_AUTO_UNLOCK", threshold, false);
            SkinPrices::SetSkinCounter(items, SkinPrices::SkinCounter(items) + 1);
            if (engine::IAudio* audio = engine::IAudio::Current())
                audio->Play("UnlockSkin");
            if (panel) {
                ui::SetShown(panel->UnlockedBackground ? &panel->UnlockedBackground->gameObject() : nullptr, true);
                ui::SetShown(panel->UnlockedForeground ? &panel->UnlockedForeground->gameObject() : nullptr, true);
                if (game::FilledImage* bar = panel->FilledImage.Get())
                    bar->fillAmount = 1;
            }
            UpdatePopulationCount(P - S, c - S, E - S);
            co_await engine::WaitForSecondsRealtime{0.5f};
            // Passes over the touch check, so a touch during the half second takes effect after
            // the next step that unlocks nothing.
            continue;
        }
        if (panel && target())
            if (game::FilledImage* bar = panel->FilledImage.Get()) {
                // The fill is the share of the way between two prices: from 500 to 1500, a count
                // of 750 gives 0.25. When the prices don't rise the bar is full, which also avoids
                // a division by zero.
                const double from = SkinPrices::GetPreviousPrice(items), to = SkinPrices::GetPrice(items);
                bar->fillAmount = to > from ? static_cast<float>(std::clamp((c - from) / (to - from), 0.0, 1.0)) : 1;
            }
        UpdatePopulationCount(P - S, c - S, E - S);
        // Leaving early doesn't change the final number, since the lines below show E whatever c
        // has reached.
        if (inputDetected)
            break;
        co_await engine::NextFrame();
    }
    // Update stops scaling once this is false, so the text must be set back to 1 here or it would
    // keep the size of the last beat.
    _pulse = false;
    if (panel)
        if (engine::Text* count = panel->PopulationCount.Get())
            if (auto* rect = count->gameObject().GetComponent<engine::RectTransform>())
                rect->scale = {1, 1};
    // Gives PopPopulation enough credit to remove up to 100 more members on its next tick, so the
    // crowd keeps up with a count that was skipped.
    PopCounter = 100;
    UpdatePopulationCount(P - S, E - S, E - S);
    // The plain panel commits the gain: the pending amount is cleared and the population becomes
    // E. With the coins panel the saved amount stays pending and the population isn't changed
    // here.
    if (!(panel && panel->coinsVariant)) {
        BinaryPrefs::SetDouble(GameConstants::PopulationNotAdded, 0);
        match->Population().SetCurrentPopulation(E);
    }
    co_await engine::WaitForSecondsRealtime{1};
    if (GameManager* m = GameManager::Instance()) {
        // LeaveFlow asks for the interstitial; DoubleXPWatched passes false, and the count then
        // ends in a plain reset.
        if (showInterstitial)
            m->InterstitialEndGame(PlayerDied);
        else
            m->Reset();
    }
}

engine::Routine ResultsController::PopPopulation()
{
    const MinionManager* registry = MinionManager::Instance();
    if (!registry)
        co_return;
    // Copied as Refs up front, because the removal is spread over many ticks and a minion may be
    // gone before its turn.
    std::vector<engine::Ref<MinionBase>> members;
    for (const MinionDatas& data : registry->GetMinionsDatas(kPlayerTeam))
        if (data.minion)
            members.push_back(data.minion);
    // The gem effect's pool joins here with the effects; the members vanish without it.
    while (!members.empty()) {
        co_await engine::WaitForSecondsRealtime{0.1f};
        // One whole unit of PopCounter removes one member and the fraction carries over. At 0.42 a
        // frame and 60 frames a second a tick gathers about 2.5: two members go and 0.5 is kept.
        while (PopCounter >= 1 && !members.empty()) {
            PopCounter -= 1;
            const size_t pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(members.size())));
            if (MinionBase* member = members[pick].Get())
                member->gameObject().SetActive(false);
            if (engine::IAudio* audio = engine::IAudio::Current())
                audio->Play("SkinProgress");
            // Erased even if the Ref was empty, so each unit spent shortens the list.
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(pick));
            if (GameManager* match = GameManager::Instance())
                match->Haptics().Haptic();
        }
    }
}

void ResultsController::DoubleXPVideo()
{
    if (_leaving)
        return;
    _leaving = true;
    GameManager* match = GameManager::Instance();
    if (!match)
        return;
    // Under EndGameFS the match's end data is processed as a survivor's before the video is
    // requested.
    if (match->Debug().EndGameFS)
        match->EndGameDataProcess(false);
    RewardedOffers::RewardedDoubleXP();
}

void ResultsController::DoubleXPWatched()
{
    GameManager* match = GameManager::Instance();
    if (!match)
        return;
    const StartBiggerGameOver& bigger = Config<StartBiggerGameOver>();
    // Follows LeaveFlow's choices with fewer interstitials: the count-up ends in a reset, and
    // StartBigger off resets directly. Only StartBigger with AfterFS still asks for an
    // interstitial before going on to ShowStartBiggerGroups.
    if (Config<ItemsConfig>().UsePopulation && !PlayerDied) {
        StartCountUp(/*showInterstitial=*/false);
    } else if (bigger.StartBigger && bigger.AfterFS) {
        engine::Ref<ResultsController> self(this);
        match->InterstitialEndGame(PlayerDied, [self] {
            if (ResultsController* m = self.Get())
                m->ShowStartBiggerGroups();
        });
    } else if (!bigger.StartBigger) {
        match->Reset();
    } else {
        ShowStartBiggerGroups();
    }
}

void ResultsController::ShowStartBiggerGroups()
{
    GameManager* match = GameManager::Instance();
    if (!match)
        return;
    const StartBiggerGameOver& bigger = Config<StartBiggerGameOver>();
    // StartBigger without AfterFS resets at once; the other combinations leave through an
    // interstitial.
    if (!bigger.StartBigger || bigger.AfterFS)
        match->InterstitialEndGame(PlayerDied);
    else
        match->Reset();
}

void ResultsController::CALLBACK_BUTTON_START_BIGGER_RV()
{
    Nimbra::ShowRewardedVideo(
        [](bool watched) {
            // The flag is written before the reset, so it is already stored when the match starts
            // over. The reset follows whether or not the video was watched.
            if (watched)
                BinaryPrefs::SetBool(GameConstants::STARTBIGGER_GAMEOVER, true);
            if (GameManager* match = GameManager::Instance())
                match->Reset();
        },
        "Bigger_RV_Dead");
}

void ResultsController::CALLBACK_BUTTON_START_BIGGER_NOTHANKS()
{
    GameManager* match = GameManager::Instance();
    if (!match)
        return;
    const StartBiggerGameOver& bigger = Config<StartBiggerGameOver>();
    // The two exits are swapped compared with ShowStartBiggerGroups: here StartBigger without
    // AfterFS gets the interstitial and the rest reset.
    if (!bigger.StartBigger || bigger.AfterFS)
        match->Reset();
    else
        match->InterstitialEndGame(PlayerDied);
}

void ResultsController::CALLBACK_BUTTON_FS_TIMER()
{
    if (GameManager* match = GameManager::Instance()) {
        // The data is processed before the interstitial is asked for. This callback and the next
        // pass a fixed outcome, false here and true there, instead of reading PlayerDied.
        match->EndGameDataProcess(false);
        match->InterstitialEndGame(false);
    }
}

void ResultsController::CALLBACK_BUTTON_FS_DEAD()
{
    if (GameManager* match = GameManager::Instance()) {
        match->EndGameDataProcess(true);
        match->InterstitialEndGame(true);
    }
}

} // namespace game
