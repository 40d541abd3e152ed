#pragma once
// The match HUD until the real one exists: the clock at the top centre, the player's crowd size, a short live
// ranking (the top three and the player's place), floating "+1"s where bodies join the player, names above
// the leaders on screen, and the end text ("Time's up" / "You were eaten") shown for a moment before the
// match is recorded and the scene goes back to the home screen. It draws on a canvas of its own that shows
// only while a match runs or has just ended.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
class Scene;
class Text;
} // namespace engine

namespace game {

class MinionBase;
enum class STATES;

class MatchHudStandIn : public engine::Component {
public:
    static constexpr int kRankingLines = 4; // the top three, then the player's place when lower
    static constexpr int kNameTags = 10;
    static constexpr int kFloatingTexts = 16;

    float endTextSeconds = 2.5f;  // real seconds the end text stands before the scene leaves
    float floatSeconds = 0.8f;    // life of a floating "+1"
    float rankingInterval = 0.2f; // real seconds between ranking refreshes at most, however often it changes

    /// Builds the HUD at the root of scene: an object with the component, its canvas and texts below it.
    static MatchHudStandIn& Build(engine::Scene& scene);

    /// What the ranking lines say now (tests and logs read them).
    std::vector<std::string> RankingLines() const;
    std::string ClockText() const;
    std::string CrowdText() const;
    std::string EndText() const;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Floating {
        engine::Ref<engine::Text> text;
        engine::Ref<engine::GameObject> body;
        engine::Vec3 lastPosition;
        float age = 0;
    };

    void OnStateChanged(STATES state);
    void OnFeedback(MinionBase& body, const std::string& text, float size);
    void OnGameOverScreens(bool dead);
    void RefreshRanking();
    void UpdateNameTags(engine::Camera& camera);
    void UpdateFloating(engine::Camera& camera, float dt);
    /// Canvas point of a world point, or false when it is behind the camera.
    bool ToCanvas(engine::Camera& camera, engine::Vec3 world, engine::Vec2& out) const;

    engine::Ref<engine::GameObject> _root;     // the canvas object
    engine::Ref<engine::RectTransform> _area;  // a stretched node the world-anchored texts are placed in
    engine::Ref<engine::Text> _clock, _crowd, _end;
    std::vector<engine::Ref<engine::Text>> _ranking;
    std::vector<engine::Ref<engine::Text>> _names;
    std::vector<Floating> _floating;
    size_t _nextFloating = 0;

    engine::SubscriptionId _displaySub = 0, _rankingSub = 0, _feedbackSub = 0, _stateSub = 0, _gameOverSub = 0;
    bool _rankingDirty = true;
    float _sinceRanking = 0;
    bool _ending = false;
};

} // namespace game
