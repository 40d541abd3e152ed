#pragma once
// Fades and locks a whole subtree. Alpha multiplies down the hierarchy; interactable and blocksRaycasts are
// and-ed down it. A group with ignoreParentGroups starts the chain afresh.

#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1;            // 0..1, multiplies every graphic below
    bool interactable = true;   // false: buttons and toggles below ignore taps (but still catch them)
    bool blocksRaycasts = true; // false: graphics below are invisible to taps, which go to what lies beneath
    bool ignoreParentGroups = false;

    /// Combined state of the groups on object and its ancestors.
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Inherited(const GameObject& object);
    /// Applies this group (when enabled and active) on top of what its parents gave.
    State Apply(State parent) const;
};

} // namespace engine
