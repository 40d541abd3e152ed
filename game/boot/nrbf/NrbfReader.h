#pragma once
// Reads one save value from .NET binary serialiser output. Any input is safe: a truncated, corrupt or crafted
// file gives nothing and a reason, never a crash, a loop or an allocation larger than the input justifies.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/boot/nrbf/NrbfValue.h"

namespace game::nrbf {

class NrbfReader {
public:
    /// On failure returns nothing and sets error to what was wrong and at which byte offset.
    static std::optional<Value> Read(std::span<const uint8_t> bytes, std::string& error);
};

} // namespace game::nrbf
