#pragma once
// One results screen (classic or leaderboard). Only the banner that announces how the match ended is filled
// here; the rest of the results (rows, rewards, offers) fills it when the results screens are built.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
class Button;
} // namespace engine

namespace game {

class GameOverScreenController : public engine::Component {
public:
    engine::Event<> LocalLeaderboardFinished;
    engine::Ref<engine::GameObject> GameOverDead;
    engine::Ref<engine::GameObject> GameOverDeathPopUp;
    engine::Ref<engine::Text> KillerText;
    engine::Ref<engine::Text> YouvebeenKilledText;
    engine::Ref<engine::Text> RankText;
    engine::Ref<engine::Text> DeathPositionText;
    engine::Ref<engine::GameObject> GameOverTimer;
    engine::Ref<engine::GameObject> GameOverTimerPopUp;
    engine::Ref<engine::GameObject> GameOverTransition;
    engine::Ref<engine::Text> GameOverTransitionText;
    engine::Ref<engine::RectTransform> GameOverTransitionRect;
    engine::Ref<engine::Button> RVButton;
    engine::Ref<engine::Text> TouchToContinue;
    engine::Ref<engine::Text> Reward;

    void DoReset();
    void OnLocalLeaderboardShown();
};

} // namespace game
