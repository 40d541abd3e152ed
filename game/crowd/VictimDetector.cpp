#include "game/crowd/VictimDetector.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/jobs/JobSystem.h"
#include "game/crowd/MatchView.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/VictimSearch.h"

namespace game {

// One run's buffers: owned by the job until it completes, then read and released on the main thread.
struct VictimDetector::Run {
    std::vector<engine::Vec2> positions;
    engine::Vec2 leader;
    std::vector<uint8_t> victims;
    std::vector<engine::Ref<MinionBase>> snapshot; // main thread only: index j names the body of victims[j]
    engine::JobHandle job;
};

void VictimDetector::StartSchedule()
{
    if (_started)
        return;
    _started = true;
    _running.resize(kTeamsSearched);
    for (int t = 0; t < kTeamsSearched; ++t)
        StartRoutine(TeamSchedule(t));
}

engine::Routine VictimDetector::TeamSchedule(int teamIndex)
{
    co_await engine::WaitForSeconds{kFirstRunDelay};
    for (;;) {
        MinionManager* registry = MinionManager::Instance();
        if (!registry || teamIndex >= registry->GetNbTeam()) {
            co_await engine::WaitForSeconds{1}; // a team registered later is picked up
            continue;
        }
        auto run = std::make_shared<Run>();
        for (const MinionDatas& entry : registry->GetMinionsDatas(teamIndex + 1)) {
            run->snapshot.push_back(entry.minion);
            run->positions.push_back(entry.position);
        }
        run->leader = registry->GetLeaderPosition(teamIndex + 1);
        _running[size_t(teamIndex)] = run;
        Run* job = run.get(); // the job touches only the run's own buffers
        run->job = engine::JobSystem::Current().Schedule([job] {
            FindVictimsGrid(job->positions, job->leader, MinionManager::DistanceForVictimizationLeadSquared,
                            job->victims);
        });

        co_await engine::NextFrame();
        // Fixed-step runs replay exactly only if results land on a known frame: wait for them on the next one.
        if (engine::Time::Current().IsFixedStep())
            run->job.Wait();
        while (!run->job.IsCompleted())
            co_await engine::NextFrame();
        run->job.Wait();
        ++_completedRuns;

        const IMatchState* match = MatchView::State();
        if (match && match->GameRunning()) {
            for (size_t j = 0; j < run->snapshot.size() && j < run->victims.size(); ++j)
                if (MinionBase* body = run->snapshot[j].Get())
                    body->SetVictim(run->victims[j] != 0);
        }
        _running[size_t(teamIndex)].reset();
        co_await engine::WaitForSeconds{engine::Random::Range(0.5f, 1.0f)};
    }
}

void VictimDetector::OnDestroy()
{
    for (auto& run : _running)
        if (run)
            run->job.Wait(); // the job may still be writing the run's buffers
    _running.clear();
    Singleton::OnDestroy();
}

} // namespace game
