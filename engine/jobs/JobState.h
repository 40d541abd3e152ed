#pragma once
// Shared between a JobHandle, the queue and whichever thread runs the job. Private to engine/jobs.

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "engine/jobs/JobFunction.h"

namespace engine {
class JobSystem;
}

namespace engine::detail {

enum class JobStatus : int { Queued, Running, Done };

struct JobState {
    JobFunction fn;
    JobSystem* owner = nullptr; // alive while any of its jobs is not Done: its teardown waits for them
    std::atomic<JobStatus> status{JobStatus::Queued};
    bool faulted = false; // written by the runner before status becomes Done
    std::mutex mutex;
    std::condition_variable done;

    /// Claims and runs the job on the calling thread. False when another thread claimed it first.
    bool TryRun();
};

} // namespace engine::detail
