#include "engine/platform/Display.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace engine {

bool IsDisplayAvailable()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        return false;
    auto invisible = [](const char* driver) {
        return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    };
    // Asked for a driver that shows nothing: answer without starting video (and without its D-Bus session).
    if (invisible(std::getenv("SDL_VIDEODRIVER")))
        return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool visible = driver && !invisible(driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO); // subsystems count their users, so this undoes only our start
    return visible;
}

} // namespace engine
