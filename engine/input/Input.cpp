#include "engine/input/Input.h"

namespace engine {
namespace {

InputState* g_installed = nullptr;

// What Input uses while no host has installed a state: tools and engine tests that feed Input directly.
InputState& Unhosted()
{
    static InputState state;
    return state;
}

} // namespace

void Input::Install(InputState* state) { g_installed = state; }

InputState& Input::Current() { return g_installed ? *g_installed : Unhosted(); }

} // namespace engine
