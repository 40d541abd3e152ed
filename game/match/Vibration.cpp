/*
 * Keeps the vibration switch in the store, read afresh on each call, and turns feedback requests
 * into short gamepad rumbles.
 */
#include "game/match/Vibration.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/GameConstants.h"

namespace game {
namespace {

constexpr float kHapticStrength = 0.25f;
constexpr float kHapticSeconds = 0.04f;

} // namespace

bool Vibration::Vibrations() const { return BinaryPrefs::GetBool(GameConstants::PLAYER_PREFS_VIBRATION, true); }

void Vibration::SetVibrations(bool on) { BinaryPrefs::SetBool(GameConstants::PLAYER_PREFS_VIBRATION, on); }

bool Vibration::SetVibration()
{
    const bool on = !Vibrations();
    SetVibrations(on);
    return on;
}

void Vibration::Haptic()
{
    const float now = engine::Time::TimeSinceStart();
    // The last pulse time starts at 0, so requests right after engine start are dropped too.
    if (!Vibrations() || now - _lastHapticTime <= Constants().TimeBetweenHaptics)
        return;
    engine::Input::Rumble(kHapticStrength, kHapticSeconds); // nothing happens without a gamepad
    // Refused requests do not reach this line, so they never lengthen the wait.
    _lastHapticTime = now;
}

} // namespace game
