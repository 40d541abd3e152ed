#pragma once
// The vibration switch ("PLAYER_PREFS_VIBRATION" in the file-per-key store, on by default) and the light,
// rate-limited pulse that feedback points ask for. Owned by the match controller. Main thread only.

namespace game {

class Vibration {
public:
    bool Vibrations() const;
    void SetVibrations(bool on);
    /// Flips the switch and returns the new value.
    bool SetVibration();
    /// An extra-small pulse, when the switch is on and TimeBetweenHaptics seconds have passed since the last.
    void Haptic();

private:
    float _lastHapticTime = 0; // seconds since the engine started
};

} // namespace game
