#pragma once
// The end of a match on the game canvas: the banner announcing how it ended, then the ranking of every team
// (after a time-out) or the player's place and killer (after a death), the double-reward offer, and the way
// out: the population count-up when the game counts population, else the interstitial and the reload.
// UIManager hands the match's results to it and switches the canvas from the HUD to the selected results
// screen; ResultsScreen builds the screens and the count-up panels and wires these references. Main thread
// only.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "game/ui/UIManager.h"

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace game {

class GameOverScreenController;
class MinionLeader;
class SkinUnlockPanel;

class ResultsController : public engine::Singleton<ResultsController>, public IResultsScreens {
public:
    static constexpr float kBannerSlide = 0.25f, kBannerHold = 1; // the banner's full slide, real seconds
    static constexpr float kResultsAfterSlide = 1.5f, kResultsAfterStill = 0.2f;
    static constexpr float kRowPopGap = 0.05f;
    static constexpr float kContinueAlpha = 0.59f;

    struct EditorReferences {
        engine::Ref<GameOverScreenController> GameOver; // the classic screen
        engine::Ref<engine::GameObject> SkinUnlockPanelOld;
        engine::Ref<engine::GameObject> SkinUnlockPanelNew;
    } references;

    /// The classic screen's continue button (the whole screen): enabled once the results are up.
    engine::Ref<engine::Button> _gameOverButton;
    int PlayerPosition = 0;
    bool PlayerDied = false;
    double PopCounter = 0; // member pops still due in the count-up
    bool inputDetected = false;

    /// Opens the results and returns the player's final position: -1 when no leader is left, -2 when the
    /// player's leader is not among them (nothing shows then).
    int GameOver(bool dead) override;
    /// Leaves the results: the count-up when population is counted, else the interstitial and the reload.
    void CALLBACK_BUTTON_QUIT() override;
    void DoubleXPVideo() override;
    void DoubleXPWatched() override;
    void CALLBACK_BUTTON_START_BIGGER_RV() override;
    void CALLBACK_BUTTON_START_BIGGER_NOTHANKS() override;
    void CALLBACK_BUTTON_FS_TIMER() override;
    void CALLBACK_BUTTON_FS_DEAD() override;
    GameOverScreenController* Screen() const override { return references.GameOver.Get(); }
    void Reset() override;
    bool GameOverButtonActive() const override { return _continueActive; }
    bool Leaving() const override { return _leaving; }

    void ActiveGameOverButton();
    void ShowStartBiggerGroups();
    /// The results list: biggest first, the dead leaders moved to the end in list order.
    static std::vector<MinionLeader*> OrderedResults();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int FillRows(GameOverScreenController& screen, const std::vector<MinionLeader*>& list);
    engine::Routine GameOverEndScreen(bool dead, float delay);
    void PresentResultsOffer();
    engine::Routine LeaveFlow();
    void StartCountUp(bool showInterstitial);
    engine::Routine PopulationCounter(bool showInterstitial);
    engine::Routine PopPopulation();
    SkinUnlockPanel* CountUpPanel() const;
    void UpdatePopulationCount(double start, double now, double end);
    void TakeContinueButton();

    bool _leaving = false; // the leave flow or the double reward runs: later taps do nothing
    bool _continueActive = false;
    bool _pulse = false; // the count-up's beat on the population text
    float _pulseStart = 0;
};

} // namespace game
