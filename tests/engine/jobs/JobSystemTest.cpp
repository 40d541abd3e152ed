/*
 * Checks the worker pool from the calling thread: jobs are scheduled, waited for through a handle
 * or all together, and their results are then read. Results kept in plain variables are read only
 * after a wait, which must make the worker's writes visible. Atomics are used where both threads
 * touch a value while a job may still be running. Several tests use a single worker, so that
 * queueing and blocking happen in a known order.
 */
#include "engine/jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

using namespace std::chrono_literals;

namespace engine {
namespace {

TEST(JobSystemTest, ManyJobsAllRunOnceAndWriteTheirOwnBuffers)
{
    JobSystem jobs(4);
    constexpr int kJobs = 500;
    // Sized before scheduling and never resized, so each job writes its own element without a
    // lock. The jobs add instead of assigning: if job 3 ran twice it would leave 12, not 6.
    std::vector<int> results(kJobs, 0);
    std::vector<JobHandle> handles;
    for (int i = 0; i < kJobs; ++i)
        handles.push_back(jobs.Schedule([&results, i] { results[i] += i * 2; }));
    jobs.WaitAll();
    EXPECT_EQ(jobs.PendingCount(), 0);
    for (int i = 0; i < kJobs; ++i) {
        EXPECT_TRUE(handles[i].IsCompleted());
        EXPECT_EQ(results[i], i * 2);
    }
}

TEST(JobSystemTest, PollingNeverBlocksAndWaitMakesTheResultVisible)
{
    JobSystem jobs(1);
    // Holds the job on the worker until the test lets go, so the polls below are sure to meet an
    // unfinished job. It must be set before the wait, or the wait would never return.
    std::atomic<bool> release{false};
    int result = 0;
    JobHandle handle = jobs.Schedule([&] {
        while (!release.load())
            std::this_thread::sleep_for(1ms);
        result = 42;
    });
    // A frame's poll while the job is held back.
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_FALSE(handle.IsCompleted());
    release = true;
    handle.Wait();
    EXPECT_TRUE(handle.IsCompleted());
    EXPECT_FALSE(handle.Faulted());
    EXPECT_EQ(result, 42);
    handle.Wait(); // waiting again returns at once
}

TEST(JobSystemTest, EmptyHandleReadsAsCompleted)
{
    // A handle that never had a job is not valid but counts as completed, so callers can poll it
    // or wait on it without a check.
    JobHandle handle;
    EXPECT_FALSE(handle.IsValid());
    EXPECT_TRUE(handle.IsCompleted());
    handle.Wait();
}

TEST(JobSystemTest, WaitingInsideAJobForAQueuedJobDoesNotDeadlockOnOneWorker)
{
    // With one worker, a wait that merely slept would hang: the child sits in the queue behind the
    // very job that is waiting for it.
    JobSystem jobs(1);
    int inner = 0;
    JobHandle outer = jobs.Schedule([&] {
        JobHandle child = jobs.Schedule([&] { inner = 7; });
        child.Wait(); // the only worker is busy here, so the child runs on this thread
    });
    outer.Wait();
    EXPECT_EQ(inner, 7);
}

TEST(JobSystemTest, MoveOnlyJobsAreAccepted)
{
    JobSystem jobs(2);
    // Capturing a unique_ptr makes the lambda impossible to copy, so storing jobs in a
    // std::function would not compile.
    auto buffer = std::make_unique<std::vector<int>>(100, 1);
    int sum = 0;
    JobHandle handle = jobs.Schedule([b = std::move(buffer), &sum] {
        for (int v : *b)
            sum += v;
    });
    handle.Wait();
    EXPECT_EQ(sum, 100);
}

TEST(JobSystemTest, TeardownWaitsForRunningAndQueuedJobs)
{
    // These live outside the block because jobs still write to them while the system is being
    // destroyed.
    std::atomic<bool> runningDone{false};
    std::atomic<int> queuedDone{0};
    JobHandle running;
    {
        JobSystem jobs(1);
        std::atomic<bool> started{false};
        running = jobs.Schedule([&] {
            started = true;
            std::this_thread::sleep_for(50ms);
            runningDone = true;
        });
        for (int i = 0; i < 3; ++i)
            jobs.Schedule([&] { queuedDone.fetch_add(1); });
        // Leaves the block only once the first job is running, so teardown meets a running job
        // with others queued behind it. By then the job has also finished with started, which is
        // destroyed before the system is.
        while (!started.load())
            std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(runningDone.load());
    EXPECT_EQ(queuedDone.load(), 3);
    // The handle outlives its system and still answers.
    EXPECT_TRUE(running.IsCompleted());
}

TEST(JobSystemTest, ThrowingJobIsLoggedAndTheWorkerKeepsServing)
{
    LogCapture log;
    JobSystem jobs(1);
    JobHandle bad = jobs.Schedule([] { throw std::runtime_error("broken buffer"); });
    // An int is not a std::exception, so this needs a catch-all. An exception that escaped the
    // worker's thread function would end the process.
    JobHandle odd = jobs.Schedule([] { throw 5; });
    int after = 0;
    JobHandle good = jobs.Schedule([&] { after = 1; });
    jobs.WaitAll();
    EXPECT_TRUE(bad.IsCompleted());
    EXPECT_TRUE(bad.Faulted());
    EXPECT_TRUE(odd.Faulted());
    EXPECT_FALSE(good.Faulted());
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains("[JobSystem] A job threw and was stopped: broken buffer"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(JobSystemTest, DefaultWorkerCountLeavesACoreForTheMainThread)
{
    JobSystem jobs;
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    // Eight cores give seven workers and one core gives one. The standard lets
    // hardware_concurrency return 0 when the count is unknown, and that gives one as well.
    EXPECT_EQ(jobs.WorkerCount(), std::max(1, cores - 1));
}

TEST(JobSystemTest, CurrentIsTheInstalledInstanceOrTheProcessOne)
{
    // With nothing installed this is the process-wide system. Its address is kept to check that
    // the same one is back after the block.
    JobSystem& fallback = JobSystem::Current();
    {
        JobSystem mine(1);
        JobSystem::SetCurrent(&mine);
        EXPECT_EQ(&JobSystem::Current(), &mine);
    } // destroying an installed system uninstalls it rather than leaving a dangling pointer
    EXPECT_EQ(&JobSystem::Current(), &fallback);
    int ran = 0;
    JobSystem::Current().Schedule([&] { ran = 1; }).Wait();
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace engine
