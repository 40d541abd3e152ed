/*
 * Folds fade and lock settings from the topmost ancestor down to the object, each group working on
 * its parents' result.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

CanvasGroup::State CanvasGroup::Apply(State parent) const
{
    // A disabled group passes the state on untouched, even with ignoreParentGroups set.
    if (!isActiveAndEnabled())
        return parent;
    State s = ignoreParentGroups ? State{} : parent;
    s.alpha *= std::clamp(alpha, 0.0f, 1.0f);
    s.interactable = s.interactable && interactable;
    s.blocksRaycasts = s.blocksRaycasts && blocksRaycasts;
    return s;
}

CanvasGroup::State CanvasGroup::Inherited(const GameObject& object)
{
    std::vector<const CanvasGroup*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            chain.push_back(g);
    // The chain was gathered from the object upwards, so it is folded in reverse;
    // ignoreParentGroups must discard only what lies above it.
    State s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        s = (*it)->Apply(s);
    return s;
}

} // namespace engine
