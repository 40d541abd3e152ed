#pragma once

namespace engine {

/// Whether a real window can be opened: DISPLAY or WAYLAND_DISPLAY is set and SDL's video starts with a
/// driver that shows something (not "offscreen" or "dummy"). Leaves SDL's video as it found it.
bool IsDisplayAvailable();

} // namespace engine
