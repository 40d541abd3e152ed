#pragma once

#include <memory>

namespace engine {

namespace detail {
struct JobState;
}

/// The main thread's view of one scheduled job. Copies share the job; an empty handle reads as completed.
class JobHandle {
public:
    JobHandle() = default;

    /// Never blocks; meant to be polled once per frame. True once the job has returned or thrown.
    bool IsCompleted() const;
    /// Blocks until the job has finished. A job still waiting in the queue runs on the calling thread instead,
    /// so waiting never depends on a free worker (a job may wait for another job).
    void Wait() const;
    /// True when the job ended with an exception; the exception was logged and the worker carried on.
    bool Faulted() const;
    bool IsValid() const { return _state != nullptr; }

private:
    friend class JobSystem;
    explicit JobHandle(std::shared_ptr<detail::JobState> state) : _state(std::move(state)) {}
    std::shared_ptr<detail::JobState> _state;
};

} // namespace engine
