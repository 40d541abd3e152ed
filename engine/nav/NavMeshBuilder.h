#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/nav/NavBuild.h"
#include "engine/nav/NavTypes.h"

namespace engine {

class JobSystem;
class NavMesh;

/// Turns a map description into a walkable mesh: flat ground, building and blocked footprints cut out, and the
/// agent's radius kept clear of every cut and of the map's edge. One tile covers the whole map.
class NavMeshBuilder {
public:
    using ProgressFn = std::function<void(float)>;

    /// Builds on the calling thread (any thread). On failure returns null, fills error and logs it.
    static std::shared_ptr<const NavMesh> Build(const NavMapDesc& map, const NavBuildSettings& settings,
                                                std::string* error = nullptr, const ProgressFn& onProgress = {});

    /// Builds on a worker of jobs. The description is copied, so the caller may change or drop its own at once.
    static NavBuild BuildAsync(JobSystem& jobs, NavMapDesc map, NavBuildSettings settings = {});
};

} // namespace engine
