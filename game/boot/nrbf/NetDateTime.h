#pragma once
// A .NET DateTime as the binary serialiser stores it: one 64-bit word with the ticks (100 ns since
// 0001-01-01) in bits 0-61 and the kind in bits 62-63. The whole word is kept so that kind 3 (a local time
// .NET marks as ambiguous around a daylight-saving change) is written back exactly as it was read.

#include <cstdint>

namespace game::nrbf {

struct NetDateTime {
    enum Kind : int { Unspecified = 0, Utc = 1, Local = 2, LocalAmbiguous = 3 };

    static constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999; // 9999-12-31T23:59:59.9999999

    uint64_t raw = 0;

    static constexpr NetDateTime MinValue() { return {}; }
    static constexpr NetDateTime FromTicks(int64_t ticks, int kind = Unspecified)
    {
        return {(static_cast<uint64_t>(ticks) & kTicksMask) | (static_cast<uint64_t>(kind & 3) << 62)};
    }

    constexpr int64_t Ticks() const { return static_cast<int64_t>(raw & kTicksMask); }
    /// 0 unspecified, 1 UTC, 2 local, 3 local (ambiguous); .NET reads 3 back as local.
    constexpr int KindBits() const { return static_cast<int>(raw >> 62); }

    friend constexpr bool operator==(NetDateTime, NetDateTime) = default;
};

} // namespace game::nrbf
