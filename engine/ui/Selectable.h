#pragma once
// Base of the controls a tap can work: Button and Toggle. A tap works a control when the press and the
// release both land on it (through the topmost raycast target under the pointer) and it is interactable.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
};

class Selectable : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic; // tinted by state; null uses the graphic on the same object
    ColorBlock colors;

    /// Own flag, enabled and active, and every CanvasGroup above allowing interaction.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressCount > 0 && _pointerInside; }

    /// The colour the target graphic is tinted with now.
    Color StateColor() const;
    /// Tints the target graphic for the current state; the UI system calls it while laying out.
    void ApplyTint();

protected:
    /// A completed tap on an interactable control.
    virtual void OnTap() {}

private:
    friend class UISystem;
    int _pressCount = 0;        // pointers held down that went down on this control
    bool _pointerInside = true; // the last of them is still over it
};

} // namespace engine
