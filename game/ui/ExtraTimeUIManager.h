#pragma once
// The extra-time offer: when the time runs out while the player lives, a referee counts down from 5 over a
// button that takes the offer (a rewarded video or an interstitial). Taking it adds seconds to the clock;
// refusing it or letting the count run out ends the match as timed out. One per game scene.

#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "game/ui/FadingView.h"

namespace engine {
class AnimationClock;
class Button;
class MeshAnimationPlayer;
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace game {

/// The referee's baked count. Switched on, it plays the "count" gesture of the referee's mesh from its start and
/// raises one beat at each of the gesture's "beat" events (five, a second apart, the first as it starts), each
/// calling Decrement(); then the referee stands idle. Its clocks run on real time (the match is paused meanwhile)
/// and tick with or without graphics, so a headless match counts the same way.
class DecrementCounter : public engine::Component {
public:
    static constexpr int kBeats = 5;
    static constexpr float kBeatSeconds = 1;
    engine::Ref<engine::MeshAnimationPlayer> player; // the referee's body, whose mesh holds the gesture

    void Decrement();
    int BeatsRaised() const { return _beats; }
    /// The gesture that times the beats: the mesh's, or a plain five-beat clock when the mesh has none (both
    /// known from the first switch-on).
    const engine::MeshAnimation& Gesture() const;
    /// Seconds into the gesture; it stops at the gesture's end, when the idle cycle takes over.
    float GestureTime() const;

    void OnEnable() override;
    void Update() override;

private:
    void MakeClocks();
    std::shared_ptr<engine::AnimationClock> _count, _idle;
    float _time = 0; // real seconds since the gesture started
    size_t _nextEvent = 0;
    int _beats = 0;
};

class ExtraTimeUIManager : public FadingView {
public:
    static constexpr int kCountFrom = 5;
    static constexpr float kCountdownSeconds = 5;
    static constexpr float kAfterCountdown = 0.5f;

    static ExtraTimeUIManager* Instance() { return _instance.Get(); }

    engine::Ref<engine::GameObject> referee;      // the referee's body with its DecrementCounter
    engine::Ref<engine::GameObject> renderCamera; // the camera that draws the referee into the offer's picture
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
