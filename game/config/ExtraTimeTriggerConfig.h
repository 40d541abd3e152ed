#pragma once
// Whether the extra-time offer may show when the per-match rule of MultipleExtraTimeConfig does not apply.
// Its type name is also the key of its trigger history in BinaryPrefs.

#include <string_view>

#include "game/config/TriggerBase.h"

namespace game {

struct ExtraTimeTriggerConfig : TriggerBase {
    static constexpr std::string_view kTypeName = "ExtraTimeTriggerConfig";

    friend bool operator==(const ExtraTimeTriggerConfig&, const ExtraTimeTriggerConfig&) = default;
};

} // namespace game
