/*
 * Holds a katamari-ended subscription from Awake to OnDestroy and answers each firing with one
 * coroutine: set the raised pair, wait, put the match's pair back.
 */
#include "game/features/katamari/KatamariSolver.h"

#include "engine/physics/PhysicsWorld2D.h"
#include "game/crowd/MatchView.h"

namespace game {
namespace {

void SetIterations(int velocity, int position)
{
    if (engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::Current())
        world->SetIterations(velocity, position);
}

void SetDefaultIterations()
{
    if (const IMatchState* match = MatchView::State())
        SetIterations(match->VelocityIterations(), match->PositionIterations());
}

} // namespace

void KatamariSolver::Awake()
{
    MatchEvents& events = MatchView::Events();
    _ended = events.katamariEnded.Add([this] { Ended(); });
}

void KatamariSolver::OnDestroy()
{
    MatchEvents& events = MatchView::Events();
    events.katamariEnded.Remove(_ended);
}

void KatamariSolver::Ended()
{
    // A second end during the wait cancels the earlier routine; otherwise its restore would cut
    // the new hold short.
    _sequence.Stop();
    _sequence = StartRoutine(ReturnIterations());
}

engine::Routine KatamariSolver::ReturnIterations()
{
    SetIterations(kVelocityIterations, kPositionIterations);
    co_await engine::WaitForSeconds{kReturnSeconds};
    SetDefaultIterations();
}

} // namespace game
