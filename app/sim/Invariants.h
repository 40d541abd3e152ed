#pragma once
// Checks the crowd's book-keeping every frame of a headless match. The first broken rule is reported
// with the frame it broke in.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace engine {
class Scene;
}

namespace sim {

struct InvariantFailure {
    int64_t frame = 0;
    std::string rule;
};

class InvariantChecker {
public:
    /// Checks one frame of the active scene; returns the first rule broken, if any.
    std::optional<InvariantFailure> Check(engine::Scene& scene, int64_t frame, float dt);
    /// Bodies (crowd members, neutrals and leaders) found by the last check.
    int Bodies() const { return _lastBodies; }
    void Reset();

private:
    int _lastBodies = -1;
    int _lastCreated = -1;
    std::unordered_map<const void*, float> _outsideFor; // seconds a body has spent off the map or in a building
};

} // namespace sim
