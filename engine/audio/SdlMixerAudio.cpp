#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/SpatialMix.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kBufferFrames = 1024; // ~23 ms: short enough for clicks, long enough for a busy frame
constexpr float kMaxPan = 0.8f;     // a sound hard to one side still reaches the other ear a little

// ALSA prints its own lines to stderr when it finds no card, which would bury our single warning. While the
// device is being opened its error handler is replaced by a silent one; libasound is only looked up, since
// SDL loads it itself, and nothing happens when it is absent.
extern "C" void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsa {
public:
    QuietAlsa()
    {
        _lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (!_lib)
            _lib = dlopen("libasound.so.2", RTLD_LAZY);
        if (_lib)
            _set = reinterpret_cast<SetHandler>(dlsym(_lib, "snd_lib_error_set_handler"));
        if (_set)
            _set(SilentAlsaError);
    }
    ~QuietAlsa()
    {
        if (_set)
            _set(nullptr); // back to ALSA's default handler
        if (_lib)
            dlclose(_lib);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* _lib = nullptr;
    SetHandler _set = nullptr;
};

} // namespace

SdlMixerAudio::SdlMixerAudio() = default;

SdlMixerAudio::~SdlMixerAudio() { Shutdown(); }

bool SdlMixerAudio::OpenDevice()
{
    if (_deviceOpen)
        return true;
    std::string error;
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
    } else if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!error.empty()) {
        // Servers and containers often have no sound card; one line says so, then every play is silent.
        if (!_deviceFailureLogged)
            Log::Warning("[Audio] No audio device could be opened (" + error + "); continuing without sound.");
        _deviceFailureLogged = true;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    _deviceOpen = true;
    LoadChunks();
    return true;
}

void SdlMixerAudio::CloseDevice()
{
    if (!_deviceOpen)
        return;
    Mix_HaltChannel(-1);
    for (Channel& c : _channels)
        c = Channel();
    FreeChunks();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _deviceOpen = false;
}

void SdlMixerAudio::LoadChunks()
{
    FreeChunks();
    for (const SoundEvent& event : _bank.Events()) {
        auto& list = _chunks[event.name];
        for (const auto& file : event.files) {
            // Read here, not by the mixer: its own open waits for ever on a FIFO and reads a device without end.
            std::string bytes;
            if (const FileProblem problem = ReadFileCapped(file, kMaxSoundFileBytes, bytes)) {
                Log::Error("[Audio] Sound bank " + _bank.File().string() + ": events." + event.name +
                           ".files: " + file.string() + ": " + problem.what + "; that variation is skipped");
                continue;
            }
            SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr; // decoded: the bytes may go
            if (!chunk) {
                Log::Error("[Audio] Sound bank " + _bank.File().string() + ": events." + event.name +
                           ".files: cannot load " + file.string() + " (" + Mix_GetError() +
                           "); that variation is skipped");
                continue;
            }
            list.push_back(chunk);
        }
    }
    ComputeHeadroom();
}

void SdlMixerAudio::ComputeHeadroom()
{
    // The mixer adds channels and clamps the sum, so clipping can only be avoided before mixing: every channel
    // is scaled by one gain chosen from the worst case the voice limits allow.
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    _peaks.clear();
    _headroom = 1.0f;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS)
        return;                  // the device was opened with this format; anything else leaves the mix unscaled
    std::vector<float> loudness; // per possible voice
    for (const SoundEvent& event : _bank.Events()) {
        float peak = 0.0f;
        for (const Mix_Chunk* chunk : _chunks[event.name]) {
            const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
            for (Uint32 i = 0; i < chunk->alen / sizeof(Sint16); ++i)
                peak = std::max(peak, std::abs(static_cast<float>(samples[i])) / 32768.0f);
        }
        _peaks[event.name] = peak;
        for (int v = 0; v < event.maxVoices; ++v)
            loudness.push_back(peak * event.volume);
    }
    std::sort(loudness.begin(), loudness.end(), std::greater<>());
    float worst = 0.0f;
    for (size_t i = 0; i < loudness.size() && i < static_cast<size_t>(kMaxVoices); ++i)
        worst += loudness[i];
    constexpr float kCeiling = 0.97f; // a little under full scale: the volume steps round to 1/128
    if (worst > kCeiling)
        _headroom = kCeiling / worst;
}

void SdlMixerAudio::FreeChunks()
{
    if (_deviceOpen)
        Mix_HaltChannel(-1); // a chunk must not be freed while a channel plays it
    for (auto& [name, list] : _chunks)
        for (Mix_Chunk* chunk : list)
            Mix_FreeChunk(chunk);
    _chunks.clear();
}

bool SdlMixerAudio::Init()
{
    _started = true;
    return OpenDevice() && _enabled;
}

void SdlMixerAudio::Stop()
{
    StopAll();
    _started = false;
}

void SdlMixerAudio::Shutdown()
{
    StopAll();
    _started = false;
    CloseDevice();
}

void SdlMixerAudio::SetEnabled(bool enabled)
{
    if (!enabled)
        StopAll();
    _enabled = enabled;
}

bool SdlMixerAudio::LoadBank(const std::filesystem::path& file)
{
    StopAll();
    FreeChunks();
    _warnedUnknown.clear();
    bool ok = _bank.Load(file);
    if (_deviceOpen)
        LoadChunks();
    return ok;
}

SoundHandle SdlMixerAudio::Play(std::string_view event) { return Start(event, false, nullptr); }
SoundHandle SdlMixerAudio::Play3D(std::string_view event, Vec3 position) { return Start(event, false, &position); }
SoundHandle SdlMixerAudio::StartLoop(std::string_view event) { return Start(event, true, nullptr); }
SoundHandle SdlMixerAudio::StartLoop3D(std::string_view event, Vec3 position) { return Start(event, true, &position); }

SoundHandle SdlMixerAudio::Start(std::string_view name, bool loop, const Vec3* position)
{
    const SoundEvent* event = _bank.Find(name);
    if (!event) {
        if (std::find(_warnedUnknown.begin(), _warnedUnknown.end(), name) == _warnedUnknown.end()) {
            _warnedUnknown.emplace_back(name);
            Log::Warning("[Audio] Unknown sound event \"" + std::string(name) + "\"; add it to " +
                         (_bank.File().empty() ? std::string("the sound bank") : _bank.File().string()) + ".");
        }
        return kNoSound;
    }
    if (!IsRunning())
        return kNoSound;
    auto chunks = _chunks.find(event->name);
    if (chunks == _chunks.end() || chunks->second.empty())
        return kNoSound;
    if (position && !loop &&
        SpatialMix::At(*position, _listener, _listenerRight, event->minDistance, event->maxDistance).gain <= 0)
        return kNoSound; // out of earshot; a loop still starts, the listener may come closer

    int channel = -1;
    int voices = 0;
    int playing = 0;
    for (int i = 0; i < kChannels; ++i) {
        if (!Mix_Playing(i)) {
            if (channel < 0)
                channel = i;
            continue;
        }
        ++playing;
        if (_channels[i].event == event)
            ++voices;
    }
    // Past the event's voice limit, or with every channel busy, the newcomer is dropped rather than cutting a
    // playing sound: a hundred pedestrians joining in one frame are heard as a few.
    if (channel < 0 || voices >= event->maxVoices || playing >= kMaxVoices)
        return kNoSound;

    Channel& c = _channels[channel];
    c.owner = _nextHandle++;
    c.event = event;
    c.spatial = position != nullptr;
    c.position = position ? *position : Vec3();
    c.jitter = 1.0f - event->volumeJitter * static_cast<float>(NextRandom() % 1024) / 1023.0f;
    ApplyMix(channel);
    Mix_Chunk* chunk = chunks->second[NextRandom() % chunks->second.size()];
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        c = Channel();
        return kNoSound;
    }
    return c.owner;
}

void SdlMixerAudio::ApplyMix(int channel)
{
    const Channel& c = _channels[channel];
    float gain = (c.event ? c.event->volume : 1.0f) * c.jitter * _headroom;
    Mix_UnregisterAllEffects(channel);
    if (c.spatial && c.event) {
        SpatialMix mix =
            SpatialMix::At(c.position, _listener, _listenerRight, c.event->minDistance, c.event->maxDistance);
        gain *= mix.gain;
        // Constant-power pan, so a sound crossing the centre keeps its loudness.
        float angle = (mix.pan * kMaxPan + 1.0f) * 0.25f * kPi;
        Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255.0f * std::cos(angle))),
                       static_cast<Uint8>(std::lround(255.0f * std::sin(angle))));
    }
    // Rounded down: rounding up could take the worst case just past the headroom.
    Mix_Volume(channel, static_cast<int>(std::floor(math::Clamp01(gain) * MIX_MAX_VOLUME)));
}

int SdlMixerAudio::ChannelOf(SoundHandle handle) const
{
    if (handle == kNoSound || !_deviceOpen)
        return -1;
    for (int i = 0; i < kChannels; ++i)
        if (_channels[i].owner == handle)
            return Mix_Playing(i) ? i : -1;
    return -1;
}

void SdlMixerAudio::StopSound(SoundHandle handle)
{
    int channel = ChannelOf(handle);
    if (channel < 0)
        return;
    Mix_HaltChannel(channel);
    _channels[channel] = Channel();
}

bool SdlMixerAudio::IsPlaying(SoundHandle handle) const { return ChannelOf(handle) >= 0; }

void SdlMixerAudio::StopAll()
{
    if (_deviceOpen)
        Mix_HaltChannel(-1);
    for (Channel& c : _channels)
        c = Channel();
}

void SdlMixerAudio::SetListener(Vec3 position, Vec3 right)
{
    _listener = position;
    _listenerRight = right.SqrMagnitude() > 1e-8f ? right : Vec3::Right();
    if (!_deviceOpen)
        return;
    for (int i = 0; i < kChannels; ++i)
        if (_channels[i].owner != kNoSound && _channels[i].spatial && Mix_Playing(i))
            ApplyMix(i); // loops follow the listener
}

uint32_t SdlMixerAudio::NextRandom()
{
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    return _random;
}

} // namespace engine
