/*
 * Fades a canvas group by elapsed real time. Show() and Hide() record a direction and start time
 * through StartTransition(), and Update() derives alpha from them until the fade ends. Visible()
 * changes when a fade starts, not when it ends.
 */
#include "game/ui/FadingView.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

void FadingView::Awake()
{
    if (!m_Group)
        m_Group = gameObject().GetComponent<engine::CanvasGroup>();
    if (engine::CanvasGroup* group = m_Group.Get()) {
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
}

void FadingView::Show()
{
    StartTransition(true);
    OnShow.Invoke();
}

void FadingView::Hide()
{
    // Hiding a hidden view raises no OnHide and starts no fade.
    if (!m_Visible)
        return;
    StartTransition(false);
    OnHide.Invoke();
}

void FadingView::StartTransition(bool visible)
{
    m_Visible = visible;
    m_StartTime = engine::Time::RealtimeSinceStartup();
    m_Duration = visible ? m_FadeInDuration : m_FadeOutDuration;
    m_InTransition = true;
    // The canvas must be on before the fade-in; Update() switches it off only after the fade-out.
    if (engine::Canvas* canvas = m_Canvas.Get(); canvas && visible)
        canvas->SetEnabled(true);
    if (engine::CanvasGroup* group = m_Group.Get()) {
        group->interactable = false;
        group->blocksRaycasts = false;
    }
}

void FadingView::Update()
{
    if (!m_InTransition)
        return;
    const float elapsed = engine::Time::RealtimeSinceStartup() - m_StartTime;
    // At 0.15 s of 0.3 s the fraction is 0.5. A duration of zero or less finishes on the next
    // update instead of dividing by it.
    const float fraction = m_Duration > 0 ? std::clamp(elapsed / m_Duration, 0.0f, 1.0f) : 1.0f;
    engine::CanvasGroup* group = m_Group.Get();
    if (fraction < 1) {
        if (group)
            group->alpha = m_Visible ? fraction : 1 - fraction;
        return;
    }
    m_InTransition = false;
    if (group) {
        group->alpha = m_Visible ? 1.0f : 0.0f;
        group->interactable = m_Visible;
        group->blocksRaycasts = m_Visible;
    }
    if (engine::Canvas* canvas = m_Canvas.Get(); canvas && !m_Visible)
        canvas->SetEnabled(false);
    OnTransitionFinished.Invoke();
}

} // namespace game
