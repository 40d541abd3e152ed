#pragma once
// Mouse and key events pushed into SDL's queue as a real mouse (or a touch screen's first finger) and keyboard
// would send them: both window scripts press through the same event pump, input and hit test as a player.

#include <SDL.h>

namespace app {

/// type: SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP; x, y in the window's screen units. which is
/// 0 for the mouse, SDL_TOUCH_MOUSEID for a finger; a motion with held set drags with the left button down.
inline void PushPointerEvent(SDL_Window* window, Uint32 type, int x, int y, Uint32 which, bool held)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    } else {
        e.button.windowID = SDL_GetWindowID(window);
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

/// A key going down or up, with the key code the keyboard layout gives the scancode.
inline void PushKeyEvent(SDL_Window* window, SDL_Scancode code, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
}

} // namespace app
