#pragma once
// The audio service on SDL2_mixer: each bank file is decoded once into a chunk, and sounds play on a fixed set
// of mixer channels. Handles remember which channel they got; a channel reused by a later sound no longer
// answers to the old handle.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/IAudio.h"
#include "engine/audio/SoundBank.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerAudio final : public IAudio {
public:
    SdlMixerAudio();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    bool Init() override;
    void Stop() override;
    void Shutdown() override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return _enabled; }
    bool IsRunning() const override { return _deviceOpen && _started && _enabled; }

    bool LoadBank(const std::filesystem::path& file) override;
    bool HasEvent(std::string_view event) const override { return _bank.Find(event) != nullptr; }
    const SoundBank& Bank() const { return _bank; }

    SoundHandle Play(std::string_view event) override;
    SoundHandle Play3D(std::string_view event, Vec3 position) override;
    SoundHandle StartLoop(std::string_view event) override;
    SoundHandle StartLoop3D(std::string_view event, Vec3 position) override;
    void StopSound(SoundHandle handle) override;
    bool IsPlaying(SoundHandle handle) const override;
    void StopAll() override;
    void SetListener(Vec3 position, Vec3 right) override;

    static constexpr int kChannels = 32;
    /// At most this many sounds at once, whatever the events' own limits: it bounds the loudest moment.
    static constexpr int kMaxVoices = 5;
    /// A larger sound file is left out unread (the shipped ones are under 150 KB).
    static constexpr size_t kMaxSoundFileBytes = 16u << 20;
    /// The gain every channel is scaled by so that the loudest moment the bank allows does not clip: the
    /// kMaxVoices loudest voices the events' limits allow, each at its volume and its loudest file's peak.
    float Headroom() const { return _headroom; }

private:
    struct Channel {
        SoundHandle owner = kNoSound;
        float jitter = 1.0f; // this play's random volume factor
        bool spatial = false;
        Vec3 position;
        const SoundEvent* event = nullptr;
    };

    bool OpenDevice();
    void CloseDevice();
    void LoadChunks();
    void FreeChunks();
    void ComputeHeadroom();
    SoundHandle Start(std::string_view event, bool loop, const Vec3* position);
    void ApplyMix(int channel);
    int ChannelOf(SoundHandle handle) const;
    uint32_t NextRandom();

    SoundBank _bank;
    std::unordered_map<std::string, std::vector<Mix_Chunk*>> _chunks; // per event, one per loadable file
    std::vector<std::string> _warnedUnknown;
    Channel _channels[kChannels];
    SoundHandle _nextHandle = 1;
    std::unordered_map<std::string, float> _peaks; // per event, its loudest file's peak, 0..1
    float _headroom = 1.0f;
    Vec3 _listener;
    Vec3 _listenerRight = Vec3::Right();
    uint32_t _random = 0x9e3779b9u; // its own stream: picking a variation must not disturb gameplay randomness
    bool _enabled = true;
    bool _started = false;
    bool _deviceOpen = false;
    bool _deviceFailureLogged = false;
};

} // namespace engine
