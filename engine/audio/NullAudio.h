#pragma once
// The silent audio service of headless runs and tests: accepts every call, plays nothing.

#include "engine/audio/IAudio.h"

namespace engine {

class NullAudio final : public IAudio {
public:
    bool Init() override { return false; }
    void Stop() override {}
    void Shutdown() override {}
    // The flag is kept so IsEnabled reads back what was set, but IsRunning stays false either way.
    void SetEnabled(bool enabled) override { _enabled = enabled; }
    bool IsEnabled() const override { return _enabled; }
    bool IsRunning() const override { return false; }
    // Reports success without reading the file, yet HasEvent still answers false for every name.
    bool LoadBank(const std::filesystem::path&) override { return true; }
    bool HasEvent(std::string_view) const override { return false; }
    SoundHandle Play(std::string_view) override { return kNoSound; }
    SoundHandle Play3D(std::string_view, Vec3) override { return kNoSound; }
    SoundHandle StartLoop(std::string_view) override { return kNoSound; }
    SoundHandle StartLoop3D(std::string_view, Vec3) override { return kNoSound; }
    void StopSound(SoundHandle) override {}
    bool IsPlaying(SoundHandle) const override { return false; }
    void StopAll() override {}
    void SetListener(Vec3, Vec3) override {}

private:
    bool _enabled = true;
};

} // namespace engine
