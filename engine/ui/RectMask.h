#pragma once
// Clips the graphics below its object to its rect, for scroll areas. Clipping is done on the geometry, so it
// holds for rotated rects and needs no scissor state; taps outside the rect miss the clipped children too.

#include "engine/scene/Component.h"

namespace engine {

class RectMask : public Component {};

} // namespace engine
