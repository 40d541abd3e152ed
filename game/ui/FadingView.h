#pragma once
// The base of full-screen overlays: Show() fades a canvas group in, Hide() fades it out (0.3 s each, in real
// time: the overlays stand over a paused match). During a fade the group neither takes nor blocks taps; once
// it ends the group blocks and takes them exactly when visible.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Canvas;
class CanvasGroup;
} // namespace engine

namespace game {

class FadingView : public engine::Component {
public:
    engine::Event<> OnHide;
    engine::Event<> OnShow;
    engine::Event<> OnTransitionFinished;

    float m_FadeInDuration = 0.3f;
    float m_FadeOutDuration = 0.3f;
    engine::Ref<engine::CanvasGroup> m_Group;
    /// Optional: the overlay's own canvas, switched off while the view is hidden so that nothing of it lays
    /// out or draws.
    engine::Ref<engine::Canvas> m_Canvas;

    bool Visible() const { return m_Visible; }
    bool InTransition() const { return m_InTransition; }

    virtual void Show();
    virtual void Hide();

    void Awake() override;
    void Update() override;

protected:
    void StartTransition(bool visible);

    bool m_Visible = false;
    float m_StartTime = 0;
    float m_Duration = 0;
    bool m_InTransition = false;
};

} // namespace game
