#pragma once
// The history of one kind of optional offer: when it last showed and how often in the current day, session
// and game count. Stored in BinaryPrefs under the trigger type's name; the member names and their order are
// those of the phone game's saves.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/boot/nrbf/NrbfValue.h"

namespace game {

struct TriggerData {
    static constexpr std::string_view kNrbfClassName = "TriggerData";

    nrbf::NetDateTime lastDate = nrbf::NetDateTime::MinValue();    // local time of the last trigger
    int32_t lastSession = -1;                                      // session count at the last trigger
    int32_t lastLevel = -1;                                        // game count at the last trigger
    std::optional<std::string> lastMap;                            // never written; null in every save
    nrbf::NetDateTime previousDay = nrbf::NetDateTime::MinValue(); // start of the current day window
    int32_t triggersPerDay = -1;
    int32_t previousSession = -1; // session the session counter belongs to
    int32_t triggersPerSession = -1;
    int32_t previousGame = -1; // game count the game counter belongs to
    int32_t triggersPerGame = -1;

    nrbf::ClassRecord ToNrbf() const
    {
        nrbf::ClassRecord r;
        r.className = std::string(kNrbfClassName);
        r.Add("lastDate", lastDate)
            .Add("lastSession", lastSession)
            .Add("lastLevel", lastLevel)
            .Add("lastMap", lastMap)
            .Add("previousDay", previousDay)
            .Add("triggersPerDay", triggersPerDay)
            .Add("previousSession", previousSession)
            .Add("triggersPerSession", triggersPerSession)
            .Add("previousGame", previousGame)
            .Add("triggersPerGame", triggersPerGame);
        return r;
    }

    /// Nothing when a member is missing or has another type.
    static std::optional<TriggerData> FromNrbf(const nrbf::ClassRecord& r)
    {
        TriggerData d;
        bool ok = r.className == kNrbfClassName && r.Get("lastDate", d.lastDate) &&
                  r.Get("lastSession", d.lastSession) && r.Get("lastLevel", d.lastLevel) &&
                  r.Get("lastMap", d.lastMap) && r.Get("previousDay", d.previousDay) &&
                  r.Get("triggersPerDay", d.triggersPerDay) && r.Get("previousSession", d.previousSession) &&
                  r.Get("triggersPerSession", d.triggersPerSession) && r.Get("previousGame", d.previousGame) &&
                  r.Get("triggersPerGame", d.triggersPerGame);
        if (!ok)
            return std::nullopt;
        return d;
    }

    friend bool operator==(const TriggerData&, const TriggerData&) = default;
};

} // namespace game
