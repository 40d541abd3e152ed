#include "engine/nav/NavBuild.h"

#include <algorithm>

#include "engine/nav/NavMesh.h"

namespace engine {

float NavBuild::Progress() const
{
    if (IsDone())
        return 1.0f;
    // The job writes 1 just before it returns; hold below 1 until the handle agrees it is done.
    return std::min(_state->progress.load(std::memory_order_relaxed), 0.99f);
}

bool NavBuild::IsDone() const { return !_state || _job.IsCompleted(); }

bool NavBuild::Succeeded() const { return IsDone() && _state && _state->mesh != nullptr; }

std::string NavBuild::Error() const
{
    if (!_state)
        return "no build was started";
    if (!IsDone())
        return {};
    if (_job.Faulted())
        return "the build job stopped with an exception";
    return _state->error;
}

std::shared_ptr<const NavMesh> NavBuild::Result() const { return IsDone() && _state ? _state->mesh : nullptr; }

} // namespace engine
