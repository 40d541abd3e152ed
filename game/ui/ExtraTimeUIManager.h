#pragma once
// The extra-time offer: when the time runs out while the player lives, a referee counts down from 5 over a
// button that takes the offer (a rewarded video or an interstitial). Taking it adds seconds to the clock;
// refusing it or letting the count run out ends the match as timed out. One per game scene.

#include <string>

#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "game/ui/FadingView.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace game {

/// The referee's animation: it restarts whenever the referee is switched on and raises one beat per count
/// (five beats, one second apart, the first as it starts), each calling Decrement(). The arm waves the beat.
class DecrementCounter : public engine::Component {
public:
    static constexpr int kBeats = 5;
    static constexpr float kBeatSeconds = 1;
    engine::Ref<engine::RectTransform> arm; // optional: swings with the beat

    void Decrement();
    int BeatsRaised() const { return _beats; }

    void OnEnable() override;
    void Update() override;

private:
    float _time = 0; // real seconds since the animation started
    int _beats = 0;
};

class ExtraTimeUIManager : public FadingView {
public:
    static constexpr int kCountFrom = 5;
    static constexpr float kCountdownSeconds = 5;
    static constexpr float kAfterCountdown = 0.5f;

    static ExtraTimeUIManager* Instance() { return _instance.Get(); }

    engine::Ref<engine::GameObject> referee;
    engine::Ref<engine::GameObject> renderCamera; // what draws the referee
    engine::Ref<engine::Button> rvButton;
    engine::Ref<engine::Image> rvButtonImage;
    engine::Ref<engine::Button> refuseButton;
    engine::Ref<engine::Text> countDownText;
    bool blockInteraction = false;
    int counter = kCountFrom;
    bool isShowing = false;
    bool ExtraTimeUsed = false;

    /// callerFilePath: the source file of the caller, for diagnostics only.
    void Show(const std::string& callerFilePath);
    void DecrementCount();
    void TakeExtraTimeClick();
    void RefuseExtraTime();
    void Hide() override;
    bool CountdownRunning() const { return _countdown.IsRunning(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void GrantExtraTime();
    engine::Routine RadialCountdown();

    static inline engine::Ref<ExtraTimeUIManager> _instance;
    engine::RoutineHandle _countdown;
    engine::SubscriptionId _offered = 0;
};

} // namespace game
