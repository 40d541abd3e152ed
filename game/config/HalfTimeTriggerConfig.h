#pragma once
// The half-time offer's trigger rules. Carried with the same defaults as extra time; nothing evaluates it.

#include <string_view>

#include "game/config/TriggerBase.h"

namespace game {

struct HalfTimeTriggerConfig : TriggerBase {
    static constexpr std::string_view kTypeName = "HalfTimeTriggerConfig";

    friend bool operator==(const HalfTimeTriggerConfig&, const HalfTimeTriggerConfig&) = default;
};

} // namespace game
