#pragma once
// The pause menu of a running match: Esc (or a gamepad's Start) pauses and resumes; the menu resumes,
// switches sound, or quits to the home screen through the match's reset (the match is not recorded).
// While paused the match clock stands and scaled time is frozen.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
class Scene;
} // namespace engine

namespace game {

class PauseMenu : public engine::Component {
public:
    struct EditorReferences {
        engine::Ref<engine::GameObject> Popup;
        engine::Ref<engine::Button> ResumeButton;
        engine::Ref<engine::Button> QuitButton;
    } references;

    /// Builds the menu on its own canvas (drawn over the HUD) and returns its controller.
    static PauseMenu& Build(engine::Scene& scene, engine::GameObject& canvas);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool IsPaused() const { return _paused; }
    void Pause();
    void Resume();
    void QuitToHome();

private:
    bool _paused = false;
    float _timeScale = 1;
    engine::SubscriptionId _resume = 0;
    engine::SubscriptionId _quit = 0;
};

} // namespace game
