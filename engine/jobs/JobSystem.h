#pragma once
// Worker threads for work that must not stall a frame (victim detection, navigation builds).
// Jobs never touch scene objects: they read copies handed to them and write buffers they own until they complete.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/jobs/JobFunction.h"
#include "engine/jobs/JobHandle.h"

namespace engine {

namespace detail {
struct JobState;
}

class JobSystem {
public:
    /// workerCount <= 0 means one worker per hardware core minus the main thread's, at least one.
    explicit JobSystem(int workerCount = 0);
    /// Waits for every job: those running, and those still queued, which are run rather than dropped, so a
    /// handle never stays incomplete and every buffer a job owns is released by its own code.
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    /// Queues a job; any thread may call it. An exception thrown by the job is caught, logged and marks the
    /// handle faulted. Scheduling from a job that runs during teardown still works: teardown drains the queue.
    JobHandle Schedule(JobFunction job);
    /// Blocks until every job scheduled so far, and every job those schedule, has finished.
    void WaitAll();
    int WorkerCount() const { return static_cast<int>(_workers.size()); }
    /// Jobs scheduled and not yet finished.
    int PendingCount() const { return _outstanding.load(); }

    /// The instance gameplay code schedules on: the one installed with SetCurrent (the engine installs its own),
    /// otherwise a process-wide instance created on first use and joined at exit.
    static JobSystem& Current();
    /// Installs an instance for Current(), or nullptr to fall back to the process-wide one. The caller keeps
    /// ownership; destroying an installed instance uninstalls it.
    static void SetCurrent(JobSystem* system);

private:
    friend struct detail::JobState;
    void WorkerLoop();
    void JobFinished();

    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _wake; // workers: a job was queued or teardown began
    std::condition_variable _idle; // WaitAll: the last outstanding job finished
    std::deque<std::shared_ptr<detail::JobState>> _queue;
    std::atomic<int> _outstanding{0};
    bool _stopping = false;
};

} // namespace engine
