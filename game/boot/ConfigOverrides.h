#pragma once
// What a run lays over the loaded configuration: the settings of the headless runner (and of the game's
// headless mode, which runs it) that change a record. The loader applies them in ApplyConfigOverrides, once,
// after the remote records, the special rules and the payload's map tryout, so every reader sees them from the
// game scene's first load on. The boot scene hands them to the loader.

#include <optional>

#include "game/config/HalfTimeConfig.h"

namespace game {

struct ConfigOverrides {
    /// > 0: a match lasts this many real seconds (ShorterGameConfig), and the clock shows the constants'
    /// proportion of that (120 shown for 90 real by default); 0 keeps the configured length.
    int matchSeconds = 0;
    /// Set: the run's half-time record in place of the built-in one (the runner's --config payload may carry
    /// it, so that a run can offer the half-time boost); the shipped game never sets it.
    std::optional<HalfTimeConfig> halfTime;
};

} // namespace game
