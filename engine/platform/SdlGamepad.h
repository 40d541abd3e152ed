#pragma once
// The first connected game controller: feeds its left stick and buttons to Input and carries out rumble
// requests. Plugging one in while playing is picked up; unplugging it falls back to the next one, if any.

#include <cstdint>

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class SdlGamepad {
public:
    SdlGamepad();
    ~SdlGamepad();
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;

    /// Returns true when the event was a controller event (and was consumed).
    bool Handle(const SDL_Event& event);
    bool Connected() const { return _controller != nullptr; }

private:
    void Open(int deviceIndex);
    void Close();
    void OpenFirstAvailable();

    _SDL_GameController* _controller = nullptr;
    int32_t _instance = -1;
    bool _ownsSubsystem = false;
};

} // namespace engine
