/*
 * Holds the one shared instance, built on the first call.
 */
#include "game/boot/PersistenceController.h"

namespace game {

PersistenceController& PersistenceController::Instance()
{
    static PersistenceController instance;
    return instance;
}

} // namespace game
