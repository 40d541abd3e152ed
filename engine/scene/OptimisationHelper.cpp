#include "engine/scene/OptimisationHelper.h"

#include <unordered_map>

#include "engine/core/Time.h"

namespace engine {
namespace {

std::unordered_map<const void*, double>& Starts()
{
    static std::unordered_map<const void*, double> starts;
    return starts;
}

} // namespace

bool OptimisationHelper::ShouldYieldFrame(const void* owner)
{
    const double now = Time::Current().unscaledTime;
    auto& starts = Starts();
    auto it = starts.find(owner);
    // A start later than now belongs to an earlier clock (a new engine restarts real time at 0): start over.
    if (it == starts.end() || it->second > now) {
        starts[owner] = now;
        return false;
    }
    if (now - it->second + 1e-9 >= kFrameBudget) {
        starts.erase(it);
        return true;
    }
    return false;
}

void OptimisationHelper::Forget(const void* owner) { Starts().erase(owner); }

void OptimisationHelper::Reset() { Starts().clear(); }

} // namespace engine
