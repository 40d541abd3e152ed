/*
 * Routes scripted presses through the overridable OnTap, gated by IsInteractable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press()
{
    if (IsInteractable())
        OnTap();
}

} // namespace engine
