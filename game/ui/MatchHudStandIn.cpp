/*
 * Draws the texts of a match on a canvas of its own. Build creates every label once and leaves the
 * canvas hidden; Start subscribes to the timer, the minion registry and the game manager. Their
 * events write the clock or end text at once, mark the ranking dirty, or claim a floating text.
 * LateUpdate does the per-frame part: a throttled ranking rebuild, then name tags and floating
 * texts projected through the main camera. Labels are reused by showing, moving and hiding them,
 * so their active flags double as state that other methods read.
 */
#include "game/ui/MatchHudStandIn.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"
#include "game/match/GameState.h"
#include "game/crowd/MinionManager.h"
#include "game/match/TimerManager.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/skins/Inventory.h"
#include "game/skins/Skin.h"

namespace game {
namespace {

// Team ids start at 1, which TeamName's index shift and the loop in UpdateNameTags rely on.
constexpr int kPlayerTeam = 1;
constexpr int kSortingOrder = 6;       // over the game canvas (joystick), under the loading screen
constexpr float kNameHeight = 3.2f;    // metres above a leader's feet
constexpr float kFloatRise = 60;       // canvas units a "+1" climbs over its life
constexpr float kFloatStart = 2.0f;    // metres above the body's feet where it appears

// Anchor and pivot share one value, so position is the offset between the same point of parent and
// label. An anchor of {1, 1} with {-40, -170} puts the label's top right corner 40 units left of
// and 170 below the parent's top right corner.
engine::Text& MakeLabel(engine::Scene& scene, engine::Transform& parent, const char* name, engine::Vec2 anchor,
                        engine::Vec2 position, engine::Vec2 size, int fontSize, engine::TextAnchor alignment)
{
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    auto& text = go.AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.fontStyle = engine::FontStyle::Bold;
    text.alignment = alignment;
    // Text longer than its box runs past the edge instead of wrapping or being cut, so the box
    // mainly serves alignment.
    text.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    text.verticalOverflow = engine::VerticalWrapMode::Overflow;
    text.supportRichText = false; // names come from lists and players; a '<' must not start a tag
    text.raycastTarget = false;   // the whole screen is the joystick's
    auto& outline = go.AddComponent<engine::Outline>();
    outline.effectColor = {0, 0, 0, 0.6f};
    outline.effectDistance = {3, -3};
    return text;
}

// Only assigning what changed keeps the text's cached layout.
void SetText(const engine::Ref<engine::Text>& ref, const std::string& value)
{
    if (engine::Text* text = ref.Get(); text && text->text != value)
        text->text = value;
}

void SetColor(const engine::Ref<engine::Text>& ref, engine::Color color)
{
    if (engine::Text* text = ref.Get())
        text->color = color;
}

// Comparing first avoids a needless SetActive, since callers that run every frame usually ask for
// the state the label already has.
void SetShown(const engine::Ref<engine::Text>& ref, bool shown)
{
    if (engine::Text* text = ref.Get(); text && text->gameObject().activeSelf() != shown)
        text->gameObject().SetActive(shown);
}

// Alpha is forced to 1, so a skin's own alpha cannot make a label see-through.
engine::Color TeamColor(int teamId)
{
    engine::Color c = Inventory::ForTeam(teamId).UITextColor;
    c.a = 1;
    return c;
}

// Names are stored from index 0 for team 1, so team 3 reads names[2]. An id beyond the list, or an
// empty entry, gives "Crowd 3" instead.
std::string TeamName(const MinionManager& registry, int teamId)
{
    if (teamId == kPlayerTeam)
        return "You";
    const auto& names = registry.TeamNames();
    if (teamId >= 1 && static_cast<size_t>(teamId) <= names.size() && !names[static_cast<size_t>(teamId - 1)].empty())
        return names[static_cast<size_t>(teamId - 1)];
    return "Crowd " + std::to_string(teamId);
}

} // namespace

MatchHudStandIn& MatchHudStandIn::Build(engine::Scene& scene)
{
    // The component sits above its canvas, so that it keeps listening while the canvas is hidden.
    engine::GameObject& holder = scene.CreateGameObject("MatchHud");
    engine::GameObject& root = scene.CreateGameObject("MatchHudCanvas", &holder.transform());
    root.AddComponent<engine::Canvas>().sortingOrder = kSortingOrder;
    auto& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0.5f;

    // This node covers the whole canvas, so its rect serves as the visible area for name tags and
    // as the space ToCanvas converts into.
    engine::GameObject& areaObject = scene.CreateGameObject("WorldTexts", &root.transform());
    auto& area = areaObject.AddComponent<engine::RectTransform>();
    area.Stretch();

    auto& hud = holder.AddComponent<MatchHudStandIn>();
    hud._root = engine::Ref<engine::GameObject>(&root);
    hud._area = engine::Ref<engine::RectTransform>(&area);
    engine::Transform& t = root.transform();
    using engine::TextAnchor;
    hud._clock = engine::Ref<engine::Text>(
        &MakeLabel(scene, t, "Clock", {0.5f, 1}, {0, -40}, {400, 110}, 96, TextAnchor::UpperCenter));
    hud._crowd = engine::Ref<engine::Text>(
        &MakeLabel(scene, t, "CrowdSize", {0, 1}, {40, -40}, {360, 110}, 84, TextAnchor::UpperLeft));
    // Each line sits 60 units, its own height, below the last: -170, -230, -290 and -350.
    for (int i = 0; i < kRankingLines; ++i) {
        // Below the clock's row, so that long names never run into it.
        engine::Text& line = MakeLabel(scene, t, "RankingLine", {1, 1}, {-40, -170.0f - 60.0f * static_cast<float>(i)},
                                       {460, 60}, 44, TextAnchor::UpperRight);
        hud._ranking.emplace_back(&line);
    }
    hud._end = engine::Ref<engine::Text>(
        &MakeLabel(scene, t, "EndText", {0.5f, 0.5f}, {0, 160}, {1000, 200}, 120, TextAnchor::MiddleCenter));
    // Hidden separately from the canvas, which is shown well before the match ends. EndText reads
    // this flag too.
    hud._end.Get()->gameObject().SetActive(false);
    for (int i = 0; i < kNameTags; ++i) {
        // Anchored at the centre of the area because points from ToCanvas are assigned straight to
        // anchoredPosition.
        engine::Text& name = MakeLabel(scene, area.transform(), "NameTag", {0.5f, 0.5f}, {}, {400, 60}, 40,
                                       TextAnchor::LowerCenter);
        name.gameObject().SetActive(false);
        hud._names.emplace_back(&name);
    }
    for (int i = 0; i < kFloatingTexts; ++i) {
        engine::Text& text = MakeLabel(scene, area.transform(), "FloatingText", {0.5f, 0.5f}, {}, {200, 70}, 52,
                                       TextAnchor::MiddleCenter);
        text.gameObject().SetActive(false);
        hud._floating.push_back({engine::Ref<engine::Text>(&text), {}, {}, 0});
    }
    // Stays hidden until OnStateChanged receives a state other than HOME, the first time from
    // Start.
    root.SetActive(false);
    return hud;
}

// A manager that does not exist at this point is skipped and not looked for again, so its part of
// the HUD stays idle.
void MatchHudStandIn::Start()
{
    if (TimerManager* timer = TimerManager::Instance())
        _displaySub = timer->displayChanged.Add([this](int seconds) {
            // Seconds are padded and minutes are not: 125 gives 2:05, and a negative count shows
            // 0:00.
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%d:%02d", std::max(seconds, 0) / 60, std::max(seconds, 0) % 60);
            SetText(_clock, buffer);
        });
    if (MinionManager* registry = MinionManager::Instance()) {
        _rankingSub = registry->rankingChanged.Add([this] { _rankingDirty = true; });
        _feedbackSub = registry->feedbackRequested.Add(
            [this](MinionBase& body, const std::string& text, float size) { OnFeedback(body, text, size); });
    }
    if (GameManager* match = GameManager::Instance()) {
        _stateSub = match->stateChanged.Add([this](STATES state) { OnStateChanged(state); });
        _gameOverSub = match->showGameOverScreens.Add([this](bool dead) { OnGameOverScreens(dead); });
        // Build left the canvas hidden, so the state that already holds is applied here instead of
        // waiting for the next change.
        OnStateChanged(match->State());
    }
    // Read once, whereas the ranking and the name tags fetch their team colours again at each
    // refresh.
    SetColor(_crowd, TeamColor(kPlayerTeam));
}

// The handlers capture this, so they have to come off before the component is gone. Each manager
// is looked up and checked again because it may have been destroyed first.
void MatchHudStandIn::OnDestroy()
{
    if (TimerManager* timer = TimerManager::Instance())
        timer->displayChanged.Remove(_displaySub);
    if (MinionManager* registry = MinionManager::Instance()) {
        registry->rankingChanged.Remove(_rankingSub);
        registry->feedbackRequested.Remove(_feedbackSub);
    }
    if (GameManager* match = GameManager::Instance()) {
        match->stateChanged.Remove(_stateSub);
        match->showGameOverScreens.Remove(_gameOverSub);
    }
}

void MatchHudStandIn::OnStateChanged(STATES state)
{
    // The HUD belongs to the match: hidden on the home screen, kept through the end text.
    if (engine::GameObject* root = _root.Get())
        root->SetActive(state != STATES::HOME);
    // Forces a rebuild after a state change even if the registry reported nothing.
    _rankingDirty = true;
}

void MatchHudStandIn::OnGameOverScreens(bool dead)
{
    if (_ending)
        return;
    // Nothing sets this back, so a repeated event neither changes the text nor schedules a second
    // ending.
    _ending = true;
    SetText(_end, dead ? "You were eaten" : "Time's up");
    SetColor(_end, dead ? engine::Color{1, 0.35f, 0.3f, 1} : engine::Color::White());
    SetShown(_end, true);
    // Until the results screen exists, the match is recorded and the scene left once the text has stood.
    Invoke([dead] {
        // The lambda captures only the flag and looks the manager up when the delay ends.
        // EndPosition is read at that moment too, not when the text appeared.
        if (GameManager* match = GameManager::Instance()) {
            match->NimbraGameEnd(match->EndPosition, dead);
            match->InterstitialEndGame(dead);
        }
    }, endTextSeconds, /*realTime=*/true);
}

void MatchHudStandIn::LateUpdate()
{
    // Unscaled time keeps the ranking and the floating texts going while game time is slowed or
    // stopped.
    const float dt = engine::Time::UnscaledDeltaTime();
    // This keeps growing while nothing changes, so the first change after a quiet spell is drawn
    // at the next LateUpdate. Under constant changes the default of 0.2 s allows about five
    // rebuilds a second.
    _sinceRanking += dt;
    // Members join and leave many times a frame in a big fight; the lines are rebuilt a few times a second.
    if (_rankingDirty && _sinceRanking >= rankingInterval) {
        RefreshRanking();
        // Cleared after the refresh, so a change event raised during it is absorbed instead of
        // asking for another rebuild.
        _rankingDirty = false;
        _sinceRanking = 0;
    }
    engine::Camera* camera = engine::Camera::main();
    // Without a camera the texts keep their places and the floating ones do not age.
    if (!camera)
        return;
    UpdateNameTags(*camera);
    UpdateFloating(*camera, dt);
}

// Fills the lines from the top, then hides what is left over. With seven leaders and the player
// fifth, the lines show places 1, 2, 3 and 5; with the player second they show 1, 2 and 3, and the
// fourth is hidden.
void MatchHudStandIn::RefreshRanking()
{
    MinionManager* registry = MinionManager::Instance();
    if (!registry)
        return;
    registry->UpdateCrown();
    // One is added here and in the ranking lines alike, so the player's two figures agree.
    SetText(_crowd, std::to_string(registry->GetTeamSize(kPlayerTeam) + 1));

    const std::vector<MinionLeader*> ordered = registry->GetOrderedLeaderList();
    const int playerPlace = registry->GetPlayerPosition(); // -1 once the player's leader is gone
    int line = 0;
    // Writes the next free line and moves on. The line number is used as an index unchecked, so
    // callers must keep it below kRankingLines.
    auto put = [&](int place, const MinionLeader& leader) {
        const int team = leader.GetTeamID();
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%d. %s  %d", place, TeamName(*registry, team).c_str(),
                      registry->GetTeamSize(team) + 1);
        SetText(_ranking[static_cast<size_t>(line)], buffer);
        SetColor(_ranking[static_cast<size_t>(line)], TeamColor(team));
        SetShown(_ranking[static_cast<size_t>(line)], true);
        ++line;
    };
    // Stops one line early to keep the last one free for the player.
    for (size_t i = 0; i < ordered.size() && line < kRankingLines - 1; ++i)
        put(static_cast<int>(i) + 1, *ordered[i]);
    // Place 4 is the first that the loop above cannot have written, and it reads ordered[3]. A
    // place of -1 fails the first test; the second keeps the index inside the list, which comes
    // from a separate call.
    if (playerPlace > kRankingLines - 1 && static_cast<size_t>(playerPlace) <= ordered.size())
        put(playerPlace, *ordered[static_cast<size_t>(playerPlace - 1)]);
    for (; line < kRankingLines; ++line)
        SetShown(_ranking[static_cast<size_t>(line)], false);
}

// On false, out is left untouched, so callers must test the result before reading it.
bool MatchHudStandIn::ToCanvas(engine::Camera& camera, engine::Vec3 world, engine::Vec2& out) const
{
    engine::RectTransform* area = _area.Get();
    if (!area)
        return false;
    const engine::Vec3 screen = camera.WorldToScreenPoint(world);
    // A point at or behind the camera plane has no usable projection.
    if (screen.z <= 0)
        return false;
    // Cameras count pixels from the bottom left, the UI from the top left.
    const float height = static_cast<float>(camera.pixelHeight());
    // On a screen 1920 pixels high, 1500 from the bottom becomes 420 from the top.
    out = area->ScreenToLocal({screen.x, height - screen.y});
    return true;
}

// Tags are not tied to teams. Each frame the visible leaders take them from the front in team
// order, so a tag may change hands when a leader leaves the screen. If more leaders are visible
// than there are tags, the lower team ids win.
void MatchHudStandIn::UpdateNameTags(engine::Camera& camera)
{
    MinionManager* registry = MinionManager::Instance();
    const GameManager* match = GameManager::Instance();
    engine::RectTransform* area = _area.Get();
    size_t used = 0;
    // When this fails, used stays 0 and the last loop hides every tag.
    if (registry && area && match && match->GameRunning()) {
        const engine::Rect bounds = area->rect();
        for (int team = 1; team <= registry->GetNbTeam() && used < _names.size(); ++team) {
            const MinionLeader* leader = registry->GetLeader(team);
            if (!leader || leader->IsDead)
                continue;
            engine::Vec2 at;
            const engine::Vec3 feet = leader->transform().position();
            // The order matters: the bounds test reads the point that ToCanvas has just written.
            if (!ToCanvas(camera, feet + engine::Vec3{0, kNameHeight, 0}, at) || !bounds.Contains(at))
                continue;
            const engine::Ref<engine::Text>& tag = _names[used++];
            engine::Text* text = tag.Get();
            if (!text)
                continue;
            SetText(tag, TeamName(*registry, team));
            text->color = TeamColor(team);
            if (auto* rect = text->gameObject().GetComponent<engine::RectTransform>())
                rect->anchoredPosition = at;
            SetShown(tag, true);
        }
    }
    for (; used < _names.size(); ++used)
        SetShown(_names[used], false);
}

// Claims the next slot in a ring: after slot 15 comes slot 0, so with all 16 in use a new text
// replaces the oldest. Placing it is left to UpdateFloating.
void MatchHudStandIn::OnFeedback(MinionBase& body, const std::string& text, float /*size*/)
{
    if (_floating.empty())
        return;
    Floating& slot = _floating[_nextFloating];
    _nextFloating = (_nextFloating + 1) % _floating.size();
    slot.body = engine::Ref<engine::GameObject>(&body.gameObject());
    // Copied now, so the text still has a place to float from if the body is destroyed before the
    // next update.
    slot.lastPosition = body.transform().position();
    slot.age = 0;
    SetText(slot.text, text);
    // Also restores the alpha that UpdateFloating faded out during the slot's last use.
    SetColor(slot.text, TeamColor(kPlayerTeam));
    SetShown(slot.text, true);
}

void MatchHudStandIn::UpdateFloating(engine::Camera& camera, float dt)
{
    for (Floating& f : _floating) {
        engine::Text* text = f.text.Get();
        // An inactive label marks a free slot.
        if (!text || !text->gameObject().activeSelf())
            continue;
        f.age += dt;
        // Follows the body while it exists, then stays at the last place it was seen.
        if (engine::GameObject* body = f.body.Get())
            f.lastPosition = body->transform().position();
        engine::Vec2 at;
        // A text that falls behind the camera ends for good, since inactive slots are skipped from
        // then on. The age test comes first and also guards the division below: a floatSeconds of
        // 0 ends the text here.
        if (f.age >= floatSeconds || !ToCanvas(camera, f.lastPosition + engine::Vec3{0, kFloatStart, 0}, at)) {
            text->gameObject().SetActive(false);
            continue;
        }
        // Runs from 0 up to just below 1. Halfway, at 0.4 of 0.8 s, the text has climbed 30 units
        // and its alpha is 0.75, so most of the fading falls in the second half.
        const float t = f.age / floatSeconds;
        if (auto* rect = text->gameObject().GetComponent<engine::RectTransform>())
            rect->anchoredPosition = {at.x, at.y + kFloatRise * t};
        text->color.a = 1 - t * t;
    }
}

// Hidden lines still hold their old text, so only active ones are reported. The label's own flag
// is tested, not whether the canvas is shown.
std::vector<std::string> MatchHudStandIn::RankingLines() const
{
    std::vector<std::string> lines;
    for (const auto& ref : _ranking)
        if (const engine::Text* text = ref.Get(); text && text->gameObject().activeSelf())
            lines.push_back(text->text);
    return lines;
}

std::string MatchHudStandIn::ClockText() const
{
    const engine::Text* text = _clock.Get();
    return text ? text->text : std::string();
}

std::string MatchHudStandIn::CrowdText() const
{
    const engine::Text* text = _crowd.Get();
    return text ? text->text : std::string();
}

std::string MatchHudStandIn::EndText() const
{
    const engine::Text* text = _end.Get();
    return text && text->gameObject().activeSelf() ? text->text : std::string();
}

} // namespace game
