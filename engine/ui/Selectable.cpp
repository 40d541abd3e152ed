/*
 * Works out whether a control can be used and turns that, with its press state, into the tint
 * pushed to its graphic.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const
{
    return interactable && isActiveAndEnabled() && CanvasGroup::Inherited(gameObject()).interactable;
}

Color Selectable::StateColor() const
{
    // Tested before the press, so a control disabled while held shows disabledColor.
    if (!IsInteractable())
        return colors.disabledColor;
    return IsPressed() ? colors.pressedColor : colors.normalColor;
}

void Selectable::ApplyTint()
{
    Graphic* target = targetGraphic ? targetGraphic.Get() : gameObject().GetComponent<Graphic>();
    if (target)
        target->SetTint(StateColor());
}

} // namespace engine
