#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    /// Raised once per completed tap on the button while it is interactable.
    Event<> onClick;

    /// Raises onClick as a tap would, when interactable (scripted input, keyboard shortcuts).
    void Press();

protected:
    void OnTap() override { onClick.Invoke(); }
};

} // namespace engine
