#pragma once
// The inventory under the short name the crowd and the screens have always used.

#include "game/skins/InventoryManager.h"

namespace game {
using Inventory = InventoryManager;
} // namespace game
