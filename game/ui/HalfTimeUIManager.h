#pragma once
// The half-time overlay: at half time (the clock has paused) a whistle blows, the half-time card slides and
// bounces in, and after a moment the whole screen becomes a continue button (through an interstitial when
// HalfTimeConfig.UseFS) next to an optional rewarded boost of extra members. Either way the clock resumes
// and the overlay closes. One per game scene.

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class GameObject;
class Scene;
class Text;
class Transform;
} // namespace engine

namespace game {

/// The hook on the card's animation: when the card's entrance state is left, the continue button shows.
class HalfTimeFSBehaviour : public engine::Component {
public:
    void OnStateExit();
};

/// Shows or hides the native-ad square of the half-time screen; it starts hidden.
class HalftimeNativeSquareController : public engine::Singleton<HalftimeNativeSquareController> {
public:
    engine::Ref<engine::GameObject> nativeAd;
    void Show();
    void Hide();
    void Awake() override;
};

class HalfTimeUIManager : public engine::Singleton<HalfTimeUIManager> {
public:
    static constexpr float kTouchDelay = 1; // real seconds before continue shows
    static constexpr float kTouchFade = 0.3f;

    /// Builds the animated card under the given parent (this object); its root carries a HalfTimeFSBehaviour.
    std::function<engine::GameObject&(engine::Scene&, engine::Transform&)> halfTimeTemplate;
    engine::Ref<engine::Canvas> canvas; // the overlay's own: on only while it is open
    engine::Ref<engine::CanvasGroup> TouchToContinueGroup;
    engine::Ref<engine::Button> touchToContinueButton;
    engine::Ref<engine::GameObject> halfTimeRef;
    engine::Ref<engine::Button> minionBoostButton;
    engine::Ref<engine::Text> minionBoostAmount;

    bool IsOpen() const { return _open; }
    bool ContinueShown() const { return _continueShown; }

    void ShowHalfTime();
    void ShowTouchToContinue();
    void CALLBACK_BUTTON_HalfTimeClick();
    void CALLBACK_UseMinionBoost();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Continue();
    void Close();
    void ResetTouchGroup();

    bool _open = false;
    bool _answered = false; // continue or boost was chosen; later taps are ignored
    bool _continueShown = false;
    uint64_t _halfTime = 0;
};

} // namespace game
