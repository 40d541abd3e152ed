#include "game/scenes/GameScene.h"

#include <string>

#include "engine/audio/IAudio.h"
#include "engine/core/Math.h"
#include "engine/core/Preferences.h"
#include "engine/scene/GameObject.h"
#include "game/ai/AIDifficulty.h"
#include "game/ai/AdaptiveDifficultyController.h"
#include "game/arena/ObjectSpawnController.h"
#include "game/boot/Config.h"
#include "game/boot/PersistenceController.h"
#include "game/config/BountyConfig.h"
#include "game/config/ItemsConfig.h"
#include "game/config/RemoteAIConfig.h"
#include "game/crowd/BountyManager.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/VictimDetector.h"
#include "game/match/CameraFollow.h"
#include "game/match/GameManager.h"
#include "game/match/MatchChain.h"
#include "game/match/MatchReports.h"
#include "game/match/TimerManager.h"
#include "game/services/Nimbra.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradeAutopilot.h"

// The match's chains, declared in the order they run. A feature adds its step here, next to its neighbours by
// name, instead of editing the match controller.

namespace game {
namespace {

// The reference is resolved on each call, so one that was never set or no longer resolves is
// skipped, and a scene without that canvas can still run the step.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active)
{
    if (engine::GameObject* o = object.Get())
        o->SetActive(active);
}

void DestroyObject(const engine::Ref<engine::GameObject>& object)
{
    if (engine::GameObject* o = object.Get())
        o->Destroy();
}

void PlaySound(const char* name)
{
    if (engine::IAudio* audio = engine::IAudio::Current())
        audio->Play(name);
}

} // namespace

void DeclareMatchChains(GameManager& match)
{
    // The chains belong to the match, so their steps may hold it. Every step looks its manager up when it
    // runs and does nothing when the scene has none.
    MatchChain<>& start = match.StartChain();
    // Unattended runs spend the balance on the home screen's tabs while they still exist.
    start.Add("upgrade autopilot", [] {
        if (UpgradeAutopilot* shopper = UpgradeAutopilot::Instance())
            shopper->Shop();
    });
    start.Add("cross promotion", [] { Nimbra::HideCrossPromo(); });
    // The home offers pay their waiting offline earnings here.
    start.Add("canvases", [&match] {
        const GameManager::EditorReferences& refs = match.References();
        SetActive(refs.gameCanvas, true);
        DestroyObject(refs.skinCanvas);
        DestroyObject(refs.debugCanvas);
        DestroyObject(refs.homeCanvas);
        SetActive(refs.offscreenIndicatorCanvas, true);
        SetActive(refs.onscreenIndicatorCanvas, true);
        // The game canvas comes on: the kill-streak panel follows the katamari level bought on the home screen.
        if (UIManager* screens = UIManager::Instance())
            screens->UpdateKatamariBar();
        if (match.Debug().HideUI)
            if (engine::GameObject* canvas = refs.gameCanvas.Get())
                for (engine::Transform* child : canvas->transform().children())
                    if (child->gameObject().name != "Joystick")
                        child->gameObject().SetActive(false);
    });
    start.Add("team colours", [] {
        if (MinionManager* registry = MinionManager::Instance())
            registry->GenerateColors();
    });
    start.Add(std::string(GameManager::kEnterGame));
    start.Add("start report", [] { MatchReports::Started(); });
    start.Add("opponent crowds", [] {
        if (MinionManager* registry = MinionManager::Instance())
            registry->InitAdditionalMinionsForIA();
    });
    start.Add("victim detection", [] {
        if (VictimDetector* victims = VictimDetector::Instance())
            victims->StartSchedule();
    });
    start.Add("kill count", [&match] { match.ResetKillCount(); });
    start.Add("camera lock", [&match] {
        if (match.Debug().LockCamera)
            if (CameraFollow* follow = match.References().cameraFollow.Get())
                follow->SetEnabled(false);
    });
    start.Add("bounty", [] {
        if (Config<BountyConfig>().BountyEnabled)
            if (BountyManager* bounty = BountyManager::Instance())
                bounty->SetBounty();
    });
    // The start magnet and the katamari ball add their steps here.
    // Start-bigger offers, pitstop and chest-room keys add their steps here.
    start.Add("pickups", [] {
        if (ObjectSpawnController* pickups = ObjectSpawnController::Instance())
            pickups->FlushPositionsAndStart();
    });
    start.Add("opponent leaders", [] {
        if (MinionManager* registry = MinionManager::Instance())
            registry->EnableOpponentLeaderMovement();
    });

    // The home chain is the features' (the home offers).

    MatchChain<bool>& end = match.EndChain();
    end.Add("clock", [](bool) {
        const ItemsConfig* items = LoadedConfig<ItemsConfig>();
        if (items && items->UsePopulation)
            if (TimerManager* timer = TimerManager::Instance())
                timer->PauseGame();
    });
    end.Add("final scores", [](bool) {
        if (MinionManager* registry = MinionManager::Instance()) {
            registry->SetFinalScoreList();
            registry->EnableOffscreenIndicator(false);
        }
    });
    end.Add(std::string(GameManager::kEnterGameOver));
    end.Add(std::string(GameManager::kResults));
    end.Add("indicator canvases", [&match](bool) {
        SetActive(match.References().offscreenIndicatorCanvas, false);
        SetActive(match.References().onscreenIndicatorCanvas, false);
    });
    end.Add("matches played", [](bool dead) {
        PersistenceController& persistence = PersistenceController::Instance();
        if (!dead)
            persistence.SetGamesWon(engine::SaturatingAdd(persistence.GamesWon(), 1));
        persistence.SetTotalGamesPlayed(engine::SaturatingAdd(persistence.TotalGamesPlayed(), 1));
        persistence.Save();
    });

    MatchChain<bool>& results = match.ResultsChain();
    results.Add(std::string(GameManager::kEndPosition));
    results.Add("adaptive difficulty", [&match](bool dead) {
        if (AdaptiveDifficultyController* difficulty = AdaptiveDifficultyController::Instance())
            difficulty->OnPlayerFinish(match.EndPosition(), dead);
    });
    results.Add(std::string(GameManager::kProgress));
    results.Add(std::string(GameManager::kResultsScreen));

    MatchChain<bool>& progress = match.ProgressChain();
    progress.Add("sounds", [](bool dead) {
        if (dead) {
            PlaySound("KillPlayer");
        } else {
            PlaySound("Win");
            PlaySound("Whistle");
        }
    });
    // The katamari adds its step here.
    progress.Add(std::string(GameManager::kExperience));
    progress.Add("AI streaks", [](bool) {
        if (RemoteAIConfig* ai = ConfigState<RemoteAIConfig>()) {
            const MinionManager* registry = MinionManager::Instance();
            const double score = (registry ? registry->GetTeamSize(1) : 0) + 1;
            AIDifficulty::RecordMatchScore(*ai, score);
        }
    });
    progress.Add("history", [&match](bool) {
        if (!match.Debug().ProgressiveIA)
            return;
        for (int i = 5; i > 1; --i)
            engine::Preferences::SetInt("HistoryScore" + std::to_string(i),
                                        engine::Preferences::GetInt("HistoryScore" + std::to_string(i - 1), 0));
        engine::Preferences::SetInt("HistoryScore1", match.EndPosition() == 1 ? 1 : -1);
    });
}

} // namespace game
