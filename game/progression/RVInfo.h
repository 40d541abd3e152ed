#pragma once
// The history of watched rewarded videos, stored in BinaryPrefs under "RV_TRigger_Info". The member names
// and their order are those of the phone game's saves.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "game/boot/nrbf/NrbfValue.h"

namespace game {

struct RVInfo {
    static constexpr std::string_view kNrbfClassName = "RVInfo";

    int32_t LastRvTriggerPoint = -1;                                   // game count of the last video
    int32_t FirstRvTriggerPoint = std::numeric_limits<int32_t>::max(); // game count of the first video
    nrbf::NetIntList LastRVTriggerPoints;                              // game counts of the last videos, at most 5

    nrbf::ClassRecord ToNrbf() const
    {
        nrbf::ClassRecord r;
        r.className = std::string(kNrbfClassName);
        r.Add("LastRvTriggerPoint", LastRvTriggerPoint)
            .Add("FirstRvTriggerPoint", FirstRvTriggerPoint)
            .Add("LastRVTriggerPoints", std::optional<nrbf::NetIntList>{LastRVTriggerPoints});
        return r;
    }

    /// Nothing when a member is missing or has another type; a null list reads as an empty one.
    static std::optional<RVInfo> FromNrbf(const nrbf::ClassRecord& r)
    {
        RVInfo info;
        std::optional<nrbf::NetIntList> points;
        if (r.className != kNrbfClassName || !r.Get("LastRvTriggerPoint", info.LastRvTriggerPoint) ||
            !r.Get("FirstRvTriggerPoint", info.FirstRvTriggerPoint) || !r.Get("LastRVTriggerPoints", points))
            return std::nullopt;
        if (points)
            info.LastRVTriggerPoints = std::move(*points);
        return info;
    }

    friend bool operator==(const RVInfo&, const RVInfo&) = default;
};

} // namespace game
