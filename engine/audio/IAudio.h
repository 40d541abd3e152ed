#pragma once
// The audio service: named sound events from a bank, played as 2D or 3D one-shots or as loops. Main thread only.
// Every call is safe in every state: before Init, after Shutdown, while disabled or without a device,
// playing does nothing and returns kNoSound.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

using SoundHandle = uint64_t;
constexpr SoundHandle kNoSound = 0;

class IAudio {
public:
    virtual ~IAudio() = default;

    /// Starts the system (opens the output device when needed). Returns whether sound will be heard; without
    /// a device this logs once and returns false, and the game carries on silently.
    virtual bool Init() = 0;
    /// Stops every sound and refuses new ones until the next Init; the device stays open.
    virtual void Stop() = 0;
    /// Stops everything, releases the sounds and closes the device. Init starts again.
    virtual void Shutdown() = 0;
    /// The master switch: disabling stops every sound and makes every play do nothing until enabled again.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    /// Whether plays are heard now: initialised, enabled and with a device.
    virtual bool IsRunning() const = 0;

    /// Replaces the sound bank. Returns false when the file cannot be used (the bank is then empty).
    virtual bool LoadBank(const std::filesystem::path& file) = 0;
    virtual bool HasEvent(std::string_view event) const = 0;

    /// One-shot at full volume and centred. An unknown event logs a warning (once per name) and does nothing.
    virtual SoundHandle Play(std::string_view event) = 0;
    /// One-shot at a world position, attenuated by distance to the listener and panned by side.
    virtual SoundHandle Play3D(std::string_view event, Vec3 position) = 0;
    /// Plays the event until StopSound, StopAll, Stop or Shutdown.
    virtual SoundHandle StartLoop(std::string_view event) = 0;
    virtual SoundHandle StartLoop3D(std::string_view event, Vec3 position) = 0;
    /// Stops one sound; a stale or finished handle is ignored.
    virtual void StopSound(SoundHandle handle) = 0;
    virtual bool IsPlaying(SoundHandle handle) const = 0;
    virtual void StopAll() = 0;

    /// Where 3D sounds are heard from; right is the listener's right in world space (panning follows it).
    virtual void SetListener(Vec3 position, Vec3 right) = 0;

    /// The service the application installed at start-up, or null (game code then plays nothing).
    static IAudio* Current() { return _current; }
    /// Installs the service; the caller keeps it alive until it installs null again.
    static void SetCurrent(IAudio* audio) { _current = audio; }

private:
    static inline IAudio* _current = nullptr;
};

} // namespace engine
