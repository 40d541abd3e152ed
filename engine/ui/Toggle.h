#pragma once
// A two-state control: a tap flips isOn. The checkmark graphic is shown exactly while it is on.

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
public:
    Ref<Graphic> graphic; // the checkmark
    /// Raised with the new value whenever isOn changes through a tap or SetIsOn.
    Event<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void Awake() override { UpdateGraphic(); }

protected:
    void OnTap() override { SetIsOn(!_isOn); }

private:
    void UpdateGraphic();
    bool _isOn = true;
};

} // namespace engine
