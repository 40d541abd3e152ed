#pragma once
// A feature: one folder under game/features/ that adds something to the match or the home screen without the
// match controller learning about it. It is handed its world (MatchContext) instead of looking it up, builds
// its objects into each load of the game scene, and declares its steps in the match's chains next to the
// steps it follows by name. game/scenes/GameFeatures.cpp is the one list of them. A feature never includes
// another feature, and nothing outside game/features/ and game/scenes/ includes one: when two must meet, one
// raises an event or fills a slot and the other listens. Main thread only.
//
// Order within one load of the game scene: the game's own managers are made (still asleep), then every
// feature's Build, then every feature's Declare, then the managers wake together. A feature whose state must
// outlive the scene (an unlock that a later load shows, a timer across matches) keeps it in its
// ProcessFeature, which the game host makes once for the process and hands to every load.

#include <memory>
#include <string_view>

#include "engine/scene/Ref.h"
#include "game/crowd/MatchView.h"
#include "game/match/MatchChain.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {

class GameManager;
class IncrementalManager;
class MinionManager;
class ProcessFeature;

/// The match's chains, in the order they run (their steps and names: game/scenes/MatchChains.cpp).
struct MatchChains {
    MatchChain<>& start;        // the player pressed play
    MatchChain<>& home;         // the home screen shows
    MatchChain<bool>& end;      // time ran out or the player died (true)
    MatchChain<bool>& results;  // the results screen takes over
    MatchChain<bool>& progress; // the result becomes progress
};

/// Where a feature's widgets go: empty parents laid out by the screens that own them. A slot reads null in
/// scenes without that screen.
struct HudSlots {
    engine::Ref<engine::GameObject> topBar;        // the match HUD's row under the clock
    engine::Ref<engine::GameObject> sideColumn;    // the match HUD's column along the right edge
    engine::Ref<engine::GameObject> resultsRows;   // rows under the results screen's ranking
    engine::Ref<engine::GameObject> homeOffersRow; // the home screen's panel, for the offers beside its widgets
    engine::Ref<engine::GameObject> results;       // the game canvas's layer for the end-of-match screens
};

/// What a feature may reach. The handles are weak and read null once their owner is gone; copy what a chain
/// step needs into the step rather than keeping the context, which lives only while the scene is built.
struct MatchContext {
    engine::Ref<GameManager> match;           // the match's state and operations
    engine::Ref<MinionManager> teams;         // the team registry
    engine::Ref<IncrementalManager> upgrades; // the upgrade economy
    /// Parent for a feature's managers: asleep while the scene is built, they wake with the game's own.
    engine::GameObject* managers = nullptr;
    /// What happened in the match: kills, deaths, the player's crowd changing, the end, features' news.
    MatchEvents* events = &MatchView::Events();
    HudSlots hud;
    /// This feature's process-lifetime part (null when it has none, or in scenes built without a host).
    ProcessFeature* process = nullptr;

    /// The match clock and the match area, through their faces (null before the managers wake or once gone).
    static const IMatchClock* Clock() { return MatchView::Clock(); }
    static IMatchArea* Area() { return MatchView::Area(); }
};

/// The part of a feature that lives as long as the process: made once by the game host before the first
/// scene loads, destroyed after the last one goes.
class ProcessFeature {
public:
    virtual ~ProcessFeature() = default;
    /// Every load of the game scene, before the feature's Build.
    virtual void SceneLoading(MatchContext&) {}
};

class Feature {
public:
    virtual ~Feature() = default;
    virtual std::string_view Name() const = 0;
    /// Makes the feature's objects in this load of the game scene.
    virtual void Build(engine::Scene& scene, MatchContext& context) = 0;
    /// Adds the feature's steps to the match's chains, by name next to the steps they follow.
    virtual void Declare(MatchChains&, MatchContext&) {}
    /// The process-lifetime part, for a feature that has one. The host asks once, at its creation.
    virtual std::unique_ptr<ProcessFeature> Persistent() { return nullptr; }
};

} // namespace game
