#pragma once
// The named sound events the game plays, read from a bank file (assets/sounds/soundbank.json):
//   { "version": 1, "events": { "Pop": { "files": ["pop_1.wav", "pop_2.wav"], "volume": 0.5,
//                                        "loop": false, "minDistance": 5, "maxDistance": 45,
//                                        "maxVoices": 2, "volumeJitter": 0.3 } } }
// Files are relative to the bank's folder; one of them is picked at random per play.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SoundEvent {
    std::string name;
    std::vector<std::filesystem::path> files; // resolved against the bank's folder
    float volume = 1.0f;                      // 0..1
    bool loop = false;                        // StartLoop plays it until stopped; Play once either way
    float minDistance = 5.0f;                 // world units: full volume inside this distance (3D only)
    float maxDistance = 50.0f;                // world units: silent beyond this distance (3D only)
    int maxVoices = 4;                        // at most this many sound at once; later plays are dropped
    float volumeJitter = 0.0f;                // 0..1: each play is quieter by a random fraction up to this
};

class SoundBank {
public:
    /// Reads and checks a bank file. Every problem is logged with the file and the field: a bad field keeps
    /// its default, an event without usable files is left out. Returns false when the file as a whole cannot
    /// be used (missing, not JSON, no "events" object); the bank is then empty.
    bool Load(const std::filesystem::path& file);
    /// The same from text already read; fileForLog names it in messages, files resolve against baseDir.
    bool Parse(std::string_view text, const std::filesystem::path& fileForLog, const std::filesystem::path& baseDir);

    const SoundEvent* Find(std::string_view name) const;
    const std::vector<SoundEvent>& Events() const { return _events; }
    const std::filesystem::path& File() const { return _file; }
    bool Empty() const { return _events.empty(); }
    void Clear();

private:
    std::vector<SoundEvent> _events;
    std::filesystem::path _file;
};

} // namespace engine
