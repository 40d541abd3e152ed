#include "game/match/KatamariStreak.h"

#include <optional>

#include "engine/audio/IAudio.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/boot/Config.h"
#include "game/config/ThreeSkullConfig.h"
#include "game/crowd/MatchView.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/match/HudFace.h"
#include "game/match/IncrementalManager.h"
#include "game/match/KillStreakBar.h"

namespace game {
namespace {

constexpr float kKillStreakBlinkSeconds = 1;

// The upgrade economy's katamari seconds when that upgrade is in use, else none.
std::optional<float> UpgradeKatamariLength()
{
    IncrementalManager* upgrades = IncrementalManager::Instance();
    if (!upgrades || !upgrades->UseKatamari())
        return std::nullopt;
    return upgrades->KatamariLength();
}

MinionLeader* PlayerLeader()
{
    MinionManager* registry = MinionManager::Instance();
    return registry ? registry->GetLeader(1) : nullptr;
}

} // namespace

void KatamariStreak::Count(engine::Component& host)
{
    const ThreeSkullConfig& katamari = Config<ThreeSkullConfig>();
    if (!katamari.Activated)
        return;
    const std::optional<float> upgradeLength = UpgradeKatamariLength();
    if (upgradeLength && *upgradeLength <= 0)
        return;
    // A step counts only when the bar takes it: it refuses while it empties after a launch, so kills during
    // the katamari neither relaunch it nor push its end back. A scene without a bar counts every step. The
    // HUD's bar draws the same steps (it empties on the same timing, so it takes what the state takes).
    KillStreakBar* bar = KillStreakBar::Instance();
    IKillStreakBar* shown = HudFace::KillStreakBar();
    const bool accepted = bar ? bar->AddTier() : !shown || shown->IncrementKillStreak();
    if (bar && accepted && shown)
        shown->IncrementKillStreak();
    if (!accepted)
        return;
    ++_streak;
    if (_streak % 3 != 0)
        return;
    const float length = upgradeLength ? *upgradeLength : katamari.BonusTime;
    if (bar)
        bar->BlinkAndEmpty(kKillStreakBlinkSeconds, length);
    if (shown)
        shown->BlinkAndEmptyBar(kKillStreakBlinkSeconds, length);
    Launch(1);
    _cancel.Stop();
    // The host owns this object: while the host lives, so does this.
    engine::Ref<engine::Component> alive(&host);
    _cancel = host.Invoke(
        [alive, this] {
            if (alive.Get())
                Cancel();
        },
        length);
}

void KatamariStreak::Launch(float delayToHide)
{
    if (engine::IAudio* audio = engine::IAudio::Current())
        audio->Play("KatamariActivate");
    MatchView::Events().katamariLaunched.Invoke(); // the ball: its sound, its size, its show
    ++_launches;
    _active = true;
    if (MinionLeader* player = PlayerLeader())
        player->LaunchKatamariMode(delayToHide);
}

void KatamariStreak::Cancel()
{
    _cancel.Stop();
    if (!_active)
        return;
    MatchView::Events().katamariEnded.Invoke(); // the ball: its sound stops, it hides, the solver's sequence
    _active = false;
    if (MinionLeader* player = PlayerLeader())
        player->StopKatamariMode();
}

} // namespace game
