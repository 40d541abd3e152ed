#pragma once
// The rules of one kind of optional offer (cool-downs, caps, score conditions, rewarded-video history),
// evaluated by the trigger manager against the offer's stored history. Built-in: the derived records keep
// these defaults, which allow one offer per game count.

#include <string_view>
#include <tuple>

#include "game/config/ConfigReflection.h"

namespace game {

struct TriggerBase {
    bool UseRestrictions = true;        // when false every request is allowed
    bool FrequencyRestrictions = false; // apply the cool-downs
    int DayRate = -1;                   // more than this many days since the last trigger (< 1: ignored)
    int HourRate = -1;                  // more than this many hours since the last trigger (< 1: ignored)
    int SessionRate = -1;               // refused when the session count is a multiple of it (< 1: ignored)
    int GameRate = -1;                  // refused when the game count is a multiple of it (< 1: ignored)
    int MapRate = -1;                   // not read
    bool UseCaps = true;                // apply the caps
    int DayCap = -1;                    // at most this many per day (< 1: ignored)
    int HourCap = -1;                   // not read
    int SessionCap = -1;                // at most this many per session (< 1: ignored)
    int GameCap = 1;                    // at most this many per game count (< 1: ignored)
    bool UseConditions = false;         // apply the score conditions
    int LessThanScore = -1;             // upper score bound (< 1: unset)
    int MoreThanScore = -1;             // lower score bound (< 1: unset)
    bool RVsAtStart = false;            // apply the rewarded-video history rules
    int LastRVRange = 5;                // minimum number of recent videos (< 1: ignored)
    int FirstRV = 2;                    // the first video must have come by this game count (< 1: ignored)
    int LastRV = 5;                     // at most this many games since the last video (< 1: ignored)

    static constexpr auto Fields()
    {
        return std::make_tuple(
            ConfigField{"UseRestrictions", &TriggerBase::UseRestrictions},
            ConfigField{"FrequencyRestrictions", &TriggerBase::FrequencyRestrictions},
            ConfigField{"DayRate", &TriggerBase::DayRate}, ConfigField{"HourRate", &TriggerBase::HourRate},
            ConfigField{"SessionRate", &TriggerBase::SessionRate}, ConfigField{"GameRate", &TriggerBase::GameRate},
            ConfigField{"MapRate", &TriggerBase::MapRate}, ConfigField{"UseCaps", &TriggerBase::UseCaps},
            ConfigField{"DayCap", &TriggerBase::DayCap}, ConfigField{"HourCap", &TriggerBase::HourCap},
            ConfigField{"SessionCap", &TriggerBase::SessionCap}, ConfigField{"GameCap", &TriggerBase::GameCap},
            ConfigField{"UseConditions", &TriggerBase::UseConditions},
            ConfigField{"LessThanScore", &TriggerBase::LessThanScore},
            ConfigField{"MoreThanScore", &TriggerBase::MoreThanScore},
            ConfigField{"RVsAtStart", &TriggerBase::RVsAtStart}, ConfigField{"LastRVRange", &TriggerBase::LastRVRange},
            ConfigField{"FirstRV", &TriggerBase::FirstRV}, ConfigField{"LastRV", &TriggerBase::LastRV});
    }

    friend bool operator==(const TriggerBase&, const TriggerBase&) = default;
};

} // namespace game
