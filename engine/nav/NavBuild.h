#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/jobs/JobHandle.h"

namespace engine {

class NavMesh;

/// The main thread's handle on one asynchronous mesh build, polled once per frame. Copies share the build.
/// An empty handle reads as done and failed.
class NavBuild {
public:
    NavBuild() = default;

    /// 0..1, rising stage by stage; exactly 1 once IsDone(), whether the build succeeded or not.
    float Progress() const;
    bool IsDone() const;
    /// Only meaningful once IsDone().
    bool Succeeded() const;
    /// Why the build failed (also logged); empty while running or after success.
    std::string Error() const;
    /// The finished mesh; null until IsDone() and after a failure.
    std::shared_ptr<const NavMesh> Result() const;
    /// Blocks until done; for tools and tests, never for a frame.
    void Wait() const { _job.Wait(); }
    bool IsValid() const { return _state != nullptr; }

    /// Written by the building job; read by the handle only once the job has completed.
    struct State {
        std::atomic<float> progress{0.0f};
        std::shared_ptr<const NavMesh> mesh;
        std::string error;
    };

private:
    friend class NavMeshBuilder;
    NavBuild(std::shared_ptr<State> state, JobHandle job) : _state(std::move(state)), _job(std::move(job)) {}
    std::shared_ptr<State> _state;
    JobHandle _job;
};

} // namespace engine
