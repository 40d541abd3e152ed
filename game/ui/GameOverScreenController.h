#pragma once
// One results screen (classic or leaderboard): the banner that announces how the match ended, the ranking of
// every team (after a time-out) or the player's place and killer (after a death), the stars earned, the
// double-reward offer and the continue hint. ResultsController runs it; UIManager shows the selected one.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class GameObject;
class RectTransform;
class Text;
class Button;
} // namespace engine

namespace game {

class UIGameOverRankingElement;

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
    engine::Ref<engine::GameObject> GameOverRewardSlot; // the stars earned, beside the double-reward button
    std::vector<engine::Ref<UIGameOverRankingElement>> goRankingElements; // top first

    void DoReset();
    void OnLocalLeaderboardShown();
};

} // namespace game
