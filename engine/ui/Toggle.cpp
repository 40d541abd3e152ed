/*
 * Keeps the checkmark's enabled state equal to the stored value, updating it before listeners of
 * SetIsOn hear of a change.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool value)
{
    if (value == _isOn)
        return;
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value)
{
    _isOn = value;
    UpdateGraphic();
}

void Toggle::UpdateGraphic()
{
    if (Graphic* g = graphic.Get())
        g->SetEnabled(_isOn);
}

} // namespace engine
