#pragma once
// Serialises a save value exactly as .NET's BinaryFormatter does, so the phone game can read what we write
// and a file read and written back is unchanged.

#include <cstdint>
#include <vector>

#include "game/boot/nrbf/NrbfValue.h"

namespace game::nrbf {

class NrbfWriter {
public:
    static std::vector<uint8_t> Write(const Value& value);
};

} // namespace game::nrbf
