/*
 * Gives each spawned leader an arrowhead and an OffScreenIndicator and ties them to the leader
 * through its events. The spawner's leaderSpawned starts the wiring; the leader's
 * arrowColorRequested later fills in colour, name and rank and hands the indicator its target and
 * pointer. Update refreshes paddings and scale, while a separate routine writes the counts at the
 * end of the frame. The spawner and the registry are looked up at each use, and a step whose
 * manager is absent is skipped.
 */
#include "game/ui/LeaderPointers.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "game/crowd/LeaderMarker.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/match/SpawnManager.h"
#include "game/ui/OffScreenIndicator.h"
#include "game/ui/UIArrowhead.h"
#include "game/ui/UIBuild.h"

namespace game {
namespace {

constexpr int kPlayerTeam = 1;
constexpr float kReferenceHeight = 1920; // the window height at which an arrowhead has its full size

} // namespace

void LeaderPointers::Start()
{
    // Lets OnDestroy tell whether Start ran, since before that the ids below hold no subscription.
    _subscribed = true;
    if (SpawnManager* spawner = SpawnManager::Instance())
        _spawned = spawner->leaderSpawned.Add([this](MinionLeader& leader) { OnLeaderSpawned(leader); });
    if (MinionManager* registry = MinionManager::Instance())
        _toggled = registry->offscreenIndicatorsToggled.Add([this](bool on) { SetIndicatorsEnabled(on); });
    StartRoutine(EndOfFrameCounts());
}

void LeaderPointers::OnDestroy()
{
    if (_subscribed) {
        if (SpawnManager* spawner = SpawnManager::Instance())
            spawner->leaderSpawned.Remove(_spawned);
        if (MinionManager* registry = MinionManager::Instance())
            registry->offscreenIndicatorsToggled.Remove(_toggled);
    }
    // Leaders whose Ref no longer resolves are skipped. The others must drop their handlers,
    // because the arrowHidden one captures this and would otherwise run on a destroyed component.
    for (LeaderSubscriptions& s : _leaderSubs)
        if (MinionLeader* leader = s.leader.Get()) {
            leader->arrowColorRequested.Remove(s.color);
            leader->bountyMarked.Remove(s.bounty);
            leader->arrowHidden.Remove(s.hidden);
        }
}

// Returns null when the parent or the builder is not wired; OnLeaderSpawned then leaves the leader
// without an indicator.
UIArrowhead* LeaderPointers::AddArrowhead(int teamID)
{
    engine::GameObject* parent = references.offscreenArrowParent.Get();
    if (!parent || !references.arrowhead)
        return nullptr;
    UIArrowhead& head = references.arrowhead(gameObject().scene(), parent->transform());
    head.transform().SetAsFirstSibling();
    // One entry per team: another arrowhead for the same team takes over the entry, and SetArrow
    // then reaches only the newer one.
    _arrowsList[teamID] = engine::Ref<engine::GameObject>(&head.gameObject());
    return &head;
}

void LeaderPointers::SetArrow(int teamID, bool active)
{
    // A team that never got an arrowhead is ignored.
    auto it = _arrowsList.find(teamID);
    if (it != _arrowsList.end())
        ui::SetShown(it->second.Get(), active);
}

void LeaderPointers::SetShown(bool shown)
{
    // Switches the canvas components rather than the arrowhead objects, so an arrowhead hidden by
    // SetArrow at its leader's death is not brought back when the layers show again.
    for (engine::GameObject* layer : {references.offscreenArrowParent.Get(), references.onscreenArrowParent.Get()})
        if (engine::Canvas* canvas = layer ? layer->GetComponent<engine::Canvas>() : nullptr)
            canvas->SetEnabled(shown);
    // The player's label has a canvas of its own, reached through the leader's marker; a missing
    // link anywhere in this chain just leaves the label alone.
    const MinionManager* registry = MinionManager::Instance();
    const MinionLeader* player = registry ? registry->GetLeader(kPlayerTeam) : nullptr;
    const LeaderMarker* marker = player ? player->gameObject().GetComponent<LeaderMarker>() : nullptr;
    if (engine::GameObject* label = marker ? marker->label() : nullptr)
        if (engine::Canvas* canvas = label->GetComponent<engine::Canvas>())
            canvas->SetEnabled(shown);
}

void LeaderPointers::OnLeaderSpawned(MinionLeader& leader)
{
    const int team = leader.GetTeamID();
    UIArrowhead* head = AddArrowhead(team);
    if (!head)
        return;
    leader.Arrowhead = engine::Ref<engine::GameObject>(&head->gameObject());
    auto& indicator = leader.gameObject().AddComponent<OffScreenIndicator>();
    indicator.onScreenCanvas = references.onscreenArrowParent;
    indicator.offScreenCanvas = references.offscreenArrowParent;
    // The handlers hold Refs and resolve them at each call, because the leader, the arrowhead and
    // the indicator can outlive one another.
    engine::Ref<UIArrowhead> headRef(head);
    indicator.pointerTurned = [headRef](float degrees) {
        if (UIArrowhead* h = headRef.Get())
            h->KeepCountUpright(degrees);
    };

    engine::Ref<MinionLeader> leaderRef(&leader);
    engine::Ref<OffScreenIndicator> indicatorRef(&indicator);
    LeaderSubscriptions subs;
    subs.leader = leaderRef;
    // Runs when the leader raises the event, not at spawn: until then this code has given the
    // indicator neither target nor pointer.
    subs.color = leader.arrowColorRequested.Add([leaderRef, headRef, indicatorRef] {
        MinionLeader* l = leaderRef.Get();
        UIArrowhead* h = headRef.Get();
        if (!l || !h)
            return;
        h->SetColor(ui::TeamColor(l->GetTeamID()));
        // The player's leader wears its own "YOU" under its feet (LeaderMarker): no name over its crown.
        h->SetPlayerName(l->IsPlayer ? std::string() : l->PlayerName);
        h->SetRankImage(l->Rank);
        if (OffScreenIndicator* i = indicatorRef.Get()) {
            i->target = h->references.InsideScreenObject;
            i->pointer = h->references.OutsideScreenObject;
        }
    });
    subs.bounty = leader.bountyMarked.Add([headRef] {
        if (UIArrowhead* h = headRef.Get())
            h->SetBounty();
    });
    // Takes the team by value, so hiding goes through _arrowsList and needs no live leader.
    subs.hidden = leader.arrowHidden.Add([this, team] { SetArrow(team, false); });
    _leaderSubs.push_back(subs);
    // A first count, so the arrowhead has a number before EndOfFrameCounts replaces it with
    // ArrowCount.
    head->SetMinionCount(leader.GetTeamSize());
}

// Reaches the leaders present at the call; the flag is not stored, so one spawned afterwards is
// not affected by it.
void LeaderPointers::SetIndicatorsEnabled(bool enabled)
{
    MinionManager* registry = MinionManager::Instance();
    if (!registry)
        return;
    // Team IDs start at 1 and the last one equals GetNbTeam, hence the inclusive bound; IDs
    // without a leader are skipped.
    for (int team = 1; team <= registry->GetNbTeam(); ++team)
        if (MinionLeader* leader = registry->GetLeader(team))
            if (OffScreenIndicator* indicator = leader->gameObject().GetComponent<OffScreenIndicator>())
                indicator->SetEnabled(enabled);
}

void LeaderPointers::Update()
{
    // Paddings and the arrowheads' scale follow the window: they are pixels, the HUD is in canvas units.
    const engine::Canvas* canvas = references.Canvas.Get();
    const float hudScale = canvas ? canvas->scaleFactor() : 1.0f;
    const engine::UISystem* ui = engine::UISystem::Current();
    // Without a UI system the reference height stands in, which makes the arrowhead scale exactly
    // 1.
    const float screenHeight = ui ? ui->screenSize().y : kReferenceHeight;
    MinionManager* registry = MinionManager::Instance();
    if (!registry)
        return;
    for (int team = 1; team <= registry->GetNbTeam(); ++team) {
        MinionLeader* leader = registry->GetLeader(team);
        if (!leader)
            continue;
        if (OffScreenIndicator* indicator = leader->gameObject().GetComponent<OffScreenIndicator>()) {
            indicator->mode = references.pointerMode;
            // Canvas units to pixels: a side padding of 160 at a scale factor of 0.5 becomes 80
            // pixels.
            indicator->paddingLeft = indicator->paddingRight = references.pointerPaddingSide * hudScale;
            indicator->paddingUp = references.pointerPaddingUp * hudScale;
            indicator->paddingDown = references.pointerPaddingDown * hudScale;
        }
        // Scale follows height alone: a window 960 pixels high gives 960 / 1920 = 0.5, one of 2400
        // gives 1.25.
        if (engine::GameObject* arrow = leader->Arrowhead.Get())
            if (UIArrowhead* head = arrow->GetComponent<UIArrowhead>())
                head->initScale = screenHeight / kReferenceHeight;
    }
}

engine::Routine LeaderPointers::EndOfFrameCounts()
{
    for (;;) {
        // Waiting comes first in the loop, so even the first pass reads ArrowCount after that
        // frame's late updates; read from Update, it would show the previous frame's count.
        co_await engine::WaitForEndOfFrame{};
        // Each leader's count, as its late update left it (a dead leader's stays as it was).
        if (MinionManager* registry = MinionManager::Instance())
            for (int team = 1; team <= registry->GetNbTeam(); ++team)
                if (MinionLeader* leader = registry->GetLeader(team); leader && leader->enabled())
                    if (engine::GameObject* arrow = leader->Arrowhead.Get())
                        if (UIArrowhead* head = arrow->GetComponent<UIArrowhead>())
                            head->SetMinionCount(leader->ArrowCount);
    }
}

} // namespace game
