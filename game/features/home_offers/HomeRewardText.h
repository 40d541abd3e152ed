#pragma once
// The label of a get-bigger offer's button: "+" and the members that offer grants (the first offer's count,
// or the bigger second offer's). The counts come from the tuning constants, which the get-bigger test may
// have replaced at start.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace game {

class HomeRewardText : public engine::Component {
public:
    bool IsFirstReward = true;
    engine::Ref<engine::Text> text;

    /// "+" and the members of this button's offer.
    std::string Label() const;
    void Refresh();
    void Start() override { Refresh(); }
};

} // namespace game
