#pragma once
// Frame slicing for long loops on the main thread:
//
//   for (...) { work(); if (OptimisationHelper::ShouldYieldFrame(this)) co_await NextFrame(); }
//
// Measured in the engine's real time, which stands still within a frame in fixed-step runs: there a loop
// only yields at frame boundaries, never by accident, and a seeded run replays exactly.

namespace engine {

class OptimisationHelper {
public:
    static constexpr float kFrameBudget = 0.008f; // real seconds a loop may run before it yields

    /// The first call for an owner starts its clock and answers false; later calls answer false until
    /// kFrameBudget real seconds have passed, then true once, forgetting the owner. Main thread only.
    static bool ShouldYieldFrame(const void* owner);
    /// Forgets an owner's clock (an owner that stops early, or is destroyed).
    static void Forget(const void* owner);
    static void Reset();
};

} // namespace engine
