#include "engine/jobs/JobSystem.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/jobs/JobState.h"

namespace engine {

namespace detail {

bool JobState::TryRun()
{
    JobStatus expected = JobStatus::Queued;
    if (!status.compare_exchange_strong(expected, JobStatus::Running, std::memory_order_acq_rel))
        return false;
    bool threw = false;
    try {
        fn();
    } catch (const std::exception& e) {
        threw = true;
        Log::Error(std::string("[JobSystem] A job threw and was stopped: ") + e.what());
    } catch (...) {
        threw = true;
        Log::Error("[JobSystem] A job threw a non-standard exception and was stopped");
    }
    // Captures are released here, on the thread that ran the job, before anyone can see it as done.
    fn = JobFunction();
    JobSystem* system = owner;
    {
        std::lock_guard lock(mutex);
        faulted = threw;
        status.store(JobStatus::Done, std::memory_order_release);
    }
    done.notify_all();
    // Last: once the count reaches zero the system may be destroyed.
    system->JobFinished();
    return true;
}

} // namespace detail

bool JobHandle::IsCompleted() const
{
    return !_state || _state->status.load(std::memory_order_acquire) == detail::JobStatus::Done;
}

void JobHandle::Wait() const
{
    if (!_state || _state->TryRun())
        return;
    std::unique_lock lock(_state->mutex);
    _state->done.wait(lock, [&] { return _state->status.load(std::memory_order_acquire) == detail::JobStatus::Done; });
}

bool JobHandle::Faulted() const
{
    if (!_state)
        return false;
    std::lock_guard lock(_state->mutex);
    return _state->faulted;
}

namespace {

std::atomic<JobSystem*>& Installed()
{
    static std::atomic<JobSystem*> system{nullptr};
    return system;
}

} // namespace

JobSystem::JobSystem(int workerCount)
{
    if (workerCount <= 0)
        workerCount = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
    _workers.reserve(workerCount);
    for (int i = 0; i < workerCount; ++i)
        _workers.emplace_back([this] { WorkerLoop(); });
}

JobSystem::~JobSystem()
{
    WaitAll();
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& worker : _workers)
        worker.join();
    JobSystem* self = this;
    Installed().compare_exchange_strong(self, nullptr);
}

JobHandle JobSystem::Schedule(JobFunction job)
{
    auto state = std::make_shared<detail::JobState>();
    state->fn = std::move(job);
    state->owner = this;
    if (!state->fn)
        state->fn = [] {};
    _outstanding.fetch_add(1);
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(state);
    }
    _wake.notify_one();
    return JobHandle(std::move(state));
}

void JobSystem::WaitAll()
{
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [&] { return _outstanding.load() == 0; });
}

void JobSystem::JobFinished()
{
    // Decrement and notify under the lock so that a WaitAll in the destructor cannot return, and the
    // condition variable be destroyed, between the two.
    std::lock_guard lock(_mutex);
    if (_outstanding.fetch_sub(1) == 1)
        _idle.notify_all();
}

void JobSystem::WorkerLoop()
{
    for (;;) {
        std::shared_ptr<detail::JobState> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
            if (_queue.empty())
                return;
            job = std::move(_queue.front());
            _queue.pop_front();
        }
        // Fails harmlessly when a Wait() already ran this job on its own thread.
        job->TryRun();
    }
}

JobSystem& JobSystem::Current()
{
    if (JobSystem* installed = Installed().load())
        return *installed;
    static JobSystem fallback;
    return fallback;
}

void JobSystem::SetCurrent(JobSystem* system) { Installed().store(system); }

} // namespace engine
