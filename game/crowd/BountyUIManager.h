#pragma once
// Holds the bounty pop-up of the game canvas.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class BountyPopUp;

class BountyUIManager : public engine::Singleton<BountyUIManager> {
public:
    engine::Ref<BountyPopUp> popUp;

    /// Builds the pop-up under a canvas node (or reuses the one already set) and returns it.
    BountyPopUp& CreatePopUp(engine::Transform& canvas);
    /// Shows the wanted team's pop-up; nothing without a pop-up.
    void Show(int teamId);
    void SetCompleted();
};

} // namespace game
