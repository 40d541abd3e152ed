#pragma once
// Schedules the search for members cut off from their crowd: one run per team at a time, on the job
// system, spread in time, with the results applied on the main thread only while the match is running.

#include <memory>
#include <vector>

#include "engine/jobs/JobHandle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace game {

class VictimDetector : public engine::Singleton<VictimDetector> {
public:
    static constexpr int kTeamsSearched = 10; // team indexes 0..9; an eleventh team never gets a run
    static constexpr float kFirstRunDelay = 5;

    /// Called at the real start of a match: starts one schedule per team index after kFirstRunDelay seconds.
    void StartSchedule();
    /// Runs completed since the scene started (for tests and the headless runner's figures).
    int CompletedRuns() const { return _completedRuns; }

    void OnDestroy() override;

private:
    struct Run;
    engine::Routine TeamSchedule(int teamIndex);

    std::vector<std::shared_ptr<Run>> _running; // per team index; waited for at teardown
    int _completedRuns = 0;
    bool _started = false;
};

} // namespace game
