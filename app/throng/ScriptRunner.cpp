/*
 * Plays a list of script steps against the running game from a hook at the start of the frame's
 * input phase. Frame starts the current step and calls Tick until a step has to wait for another
 * frame; Pass moves on to the next step, and Fail ends the script. Steps look objects up by name
 * in the loaded scenes, judge them by what shows, and press or type by pushing SDL events.
 * StartStep resets the progress of a single step, while the position in the script, the repeat
 * rounds and the clock offset survive a relaunch, in which Detach leaves one engine and Attach
 * joins the next.
 */
#include "ScriptRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <system_error>

#include "PointerEvent.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/GraphicsContext.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/crowd/Autopilot.h"
#include "game/ui/OfferAutopilot.h"

namespace app {
namespace {

using Action = ScriptStep::Action;

// A press is held this many frames before its release, and a step waits as many again after the release,
// so that the UI sees the press and the release in separate frames and what they open has begun.
constexpr int64_t kPressFrames = 2;
constexpr size_t kMaxListed = 12; // names listed in a failure line
// What a step waits for must hold on this many frames in a row: a scene shows everything it built for the
// frame before its components' Start hide what is not wanted yet (the home screen under the loading screen).
constexpr int kSteadyFrames = 3;
// A repeat's condition is looked at this long before another round starts: a balance may still be counting up.
constexpr double kUntilSettle = 1.0;

// The number in a text ("X 1,250" reads 1250); nothing when it holds no digit.
std::optional<double> NumberIn(const std::string& text)
{
    // Commas and spaces after the first digit are skipped as group separators, and any other
    // character ends the number: "3/10" reads 3 and "12.5" reads 12. A sign is not kept, so "-5"
    // reads 5.
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
        else if (!digits.empty() && c != ',' && c != ' ')
            break;
    // A double holds any whole number of up to 15 digits exactly, so the comparison in Holds loses
    // nothing.
    if (digits.empty() || digits.size() > 15)
        return std::nullopt;
    return std::stod(digits);
}

// "Home/Play" gives "Home" and "Play", and a name without a slash gives one part. An empty path
// gives no parts at all, while Find takes the last part of each target, so a target must not be
// empty.
std::vector<std::string> Split(const std::string& path)
{
    std::vector<std::string> parts;
    std::stringstream in(path);
    std::string part;
    while (std::getline(in, part, '/'))
        parts.push_back(part);
    return parts;
}

// The object is named by the last part, and the parts before name some of its ancestors, in order.
bool Matches(const engine::GameObject& object, const std::vector<std::string>& parts)
{
    if (parts.empty() || object.name != parts.back())
        return false;
    // Climbs from the parent and looks for the wanted names from last to first, passing over
    // ancestors that are not named: "Home/Play" finds Home/Panel/Play. Taking the nearest ancestor
    // that fits leaves the most ancestors for the names still wanted.
    size_t want = parts.size() - 1;
    for (const engine::Transform* t = object.transform().parent(); t && want > 0; t = t->parent())
        if (t->gameObject().name == parts[want - 1])
            --want;
    return want == 0;
}

// Active, under enabled canvases, and not faded out by a canvas group.
bool Shown(const engine::GameObject& object)
{
    if (!object.activeInHierarchy())
        return false;
    // The climb starts at the object itself, so its own canvas or group counts too. Alphas are
    // tested one by one and not multiplied: two nested groups at 0.05 still count as shown.
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        const engine::GameObject& o = t->gameObject();
        if (const auto* canvas = o.GetComponent<engine::Canvas>(); canvas && !canvas->enabled())
            return false;
        if (const auto* group = o.GetComponent<engine::CanvasGroup>(); group && group->alpha <= 0.01f)
            return false;
    }
    return true;
}

// Puts the names in order from the root down, so that a message can tell apart objects that share
// a name.
std::string PathOf(const engine::GameObject& object)
{
    std::string path = object.name;
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

// An object counts as under itself, which TickPress needs when the graphic that was hit sits on
// the target.
bool Under(const engine::GameObject& object, const engine::GameObject& ancestor)
{
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor)
            return true;
    return false;
}

template <typename Fn>
void ForEachObject(engine::Engine& engine, Fn&& fn)
{
    // A lambda cannot name itself, so it is handed in as self to recurse. A parent is visited
    // before its children, and nothing is filtered by activity here; that is how Find can notice
    // an object that exists but is hidden.
    auto visit = [&fn](auto& self, engine::GameObject& object) -> void {
        fn(object);
        for (const engine::Transform* child : object.transform().children())
            self(self, child->gameObject());
    };
    engine.scenes().ForEachScene([&](engine::Scene& scene) {
        for (engine::GameObject* root : scene.RootObjects())
            visit(visit, *root);
    });
}

// The object's rectangle on screen in pixels (y down); false when it has no layout.
bool ScreenRect(const engine::GameObject& object, engine::Rect& out)
{
    engine::Rect rect;
    engine::Affine2 toScreen;
    if (!engine::RectTransform::Resolve(object, rect, toScreen))
        return false;
    engine::Vec2 c[4];
    if (const auto* own = object.GetComponent<engine::RectTransform>()) {
        own->GetScreenCorners(c);
    } else {
        c[0] = toScreen.Apply({rect.xMin(), rect.yMin()});
        c[1] = toScreen.Apply({rect.xMax(), rect.yMin()});
        c[2] = toScreen.Apply({rect.xMax(), rect.yMax()});
        c[3] = toScreen.Apply({rect.xMin(), rect.yMax()});
    }
    // The corners may be rotated or mirrored, so the result is the smallest upright box around all
    // four. The centre of that box is still the centre of the rectangle, which is the point
    // TickPress presses.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const engine::Vec2& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    return out.width > 0 && out.height > 0;
}

// The object's own text wins over one below it, so a step can name a button and have its label
// read. Callers take null to mean that there is no text.
const engine::Text* TextOf(const engine::GameObject& object)
{
    if (const auto* text = object.GetComponent<engine::Text>())
        return text;
    return object.GetComponentInChildren<engine::Text>();
}

std::string Seconds(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}

std::string Position(size_t index, size_t count) { return std::to_string(index) + "/" + std::to_string(count); }

} // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptStep> steps, std::filesystem::path shots)
    : _steps(std::move(steps)), _shots(std::move(shots)), _rounds(_steps.size(), 0),
      _runStart(std::chrono::steady_clock::now())
{
    // Without a step, Pass would never be reached, and Detach would report a script cut short.
    if (_steps.empty())
        _state = State::Passed;
}

ScriptRunner::~ScriptRunner() { Detach(); }

engine::WallClock::Source ScriptRunner::Clock()
{
    // The source reads _clockAhead at each call, so a Clock step takes effect on the next read. It
    // captures this, so the runner must outlive whoever holds the source.
    return [this] { return std::chrono::system_clock::now() + _clockAhead; };
}

void ScriptRunner::Attach(engine::Engine& engine, engine::SdlWindow& window)
{
    // Leaving an engine that is still attached keeps the runner to one hook; if the script was
    // running there, this fails it.
    Detach();
    _engine = &engine;
    _window = &window;
    if (_state == State::Relaunch) {
        // The Relaunch step is still the current one and is completed here, in the new engine. The
        // state has to be Running before Pass is called, because Pass closes a finished script
        // only from that state; if the relaunch was the last step, this engine is asked to quit at
        // once.
        _state = State::Running;
        _stepStart = Now(); // the clock of the engine before is gone with it
        Pass("the game started again");
    }
    // First of the frame's Input hooks: what is pushed here is pumped by the window in the same frame.
    _hook = engine.AddHook(
        engine::FramePhase::Input, [this] { Frame(); }, engine::Engine::HookOrder::First);
}

void ScriptRunner::Detach()
{
    if (!_engine)
        return;
    StopAutopilot();
    // The pointer is only compared until it proves to be the current engine, and the hook is
    // removed only then.
    if (engine::Engine::Current() == _engine)
        _engine->RemoveHook(_hook);
    _engine = nullptr;
    _window = nullptr;
    // A relaunch has set another state, so the end of its engine is no failure. By now _engine is
    // null, so Fail records and logs but asks no engine to quit.
    if (_state == State::Running)
        Fail("the game ended before the script did (the window was closed or --frames ran out)");
}

// Unscaled time keeps waits and timeouts apart from the game's time scale; a detached runner reads
// 0.
double ScriptRunner::Now() const { return _engine ? _engine->clock().unscaledTime : 0; }

void ScriptRunner::Frame()
{
    // Several steps can finish in one frame: a Clock or EndRepeat step returns true from Tick and
    // the next step starts right away. The state is tested again on each turn because a step may
    // have failed or asked for a relaunch.
    while (_state == State::Running && _next < _steps.size()) {
        const ScriptStep& step = _steps[_next];
        if (!_started)
            StartStep();
        // A skipped step has moved _next, so the reference above no longer names the current step.
        // Going round again starts the new one before it is ticked.
        if (_state != State::Running || _next >= _steps.size() || &_steps[_next] != &step)
            continue; // skipped, or done at once
        if (!Tick(step))
            return; // goes on next frame
    }
}

void ScriptRunner::StartStep()
{
    _started = true;
    _stepStart = Now();
    _phase = 0;
    _steady = 0;
    // A Key step measures from this frame; presses and typing set it anew when they push.
    _phaseFrame = _engine->clock().frameCount;
    const ScriptStep& step = _steps[_next];
    if (!step.skip.empty()) {
        engine::Log::Info("[Script] " + Position(step.index, _steps.size()) + " " + step.Describe() + ": skipped (" +
                          step.skip + ")");
        // For a Repeat, jump is the position of its EndRepeat: with jump at 6 the script goes on
        // at 7.
        _next = step.action == Action::Repeat ? step.jump + 1 : _next + 1; // its steps are skipped with it
        _started = false;
        // With _next past the end, Pass logs no step and only closes the script.
        if (_next == _steps.size())
            Pass();
    }
}

// Counts calls that hold in a row, and one that does not starts the count again: true, true,
// false, true leaves it at 1. It can return true only when holds is true in this very call, so
// callers may then rely on what they just found. Call it once a frame, or it no longer counts
// frames.
bool ScriptRunner::Steady(bool holds)
{
    _steady = holds ? _steady + 1 : 0;
    return _steady >= kSteadyFrames;
}

void ScriptRunner::Pass(const std::string& detail)
{
    // The current step is completed here, if there is one. StartStep and TickRepeat also call Pass
    // with _next already at the end, and then just the second half runs.
    if (_next < _steps.size()) {
        const ScriptStep& step = _steps[_next];
        std::string line = "[Script] " + Position(step.index, _steps.size()) + " " + step.Describe() + ": ok after " +
                           Seconds(Elapsed());
        if (!detail.empty())
            line += ", " + detail;
        if (!step.note.empty())
            line += " (" + step.note + ")";
        engine::Log::Info(line);
        ++_next;
        _started = false;
    }
    if (_next == _steps.size() && _state == State::Running) {
        _state = State::Passed;
        // Counted on the steady clock since the runner was made, so relaunches are included and
        // Clock steps do not shift it.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - _runStart).count();
        engine::Log::Info("[Script] passed: " + std::to_string(_steps.size()) + " steps in " + Seconds(wall));
        if (_engine)
            _engine->Quit();
    }
}

// Logs about the current step without ending it. Unlike Pass and Fail it does not test _next, so
// call it only while a step is current, and before _next is changed.
void ScriptRunner::Note(const std::string& detail) const
{
    const ScriptStep& step = _steps[_next];
    engine::Log::Info("[Script] " + Position(step.index, _steps.size()) + " " + step.Describe() + ": " + detail);
}

void ScriptRunner::Fail(const std::string& why)
{
    // The first outcome stands, so a later failure, such as one from Detach, cannot replace it.
    if (_state == State::Failed || _state == State::Passed)
        return;
    const ScriptStep* step = _next < _steps.size() ? &_steps[_next] : nullptr;
    _failure = step ? "[Script] " + Position(step->index, _steps.size()) + " " + step->Describe() + ": FAILED after " +
                          Seconds(Elapsed()) + ": " + why
                    : "[Script] FAILED: " + why;
    // Leaving Running ends the loop in Frame, and keeps a following Detach from reporting a second
    // failure.
    _state = State::Failed;
    engine::Log::Error(_failure);
    StopAutopilot();
    if (_engine)
        _engine->Quit();
}

// Gathers the shown objects that answer to any of the targets, in the order of the walk. The break
// keeps an object that fits two targets from being listed twice. The pointers are for use within
// the same frame: a scene change may destroy the objects, so the steps search again on each Tick.
ScriptRunner::Found ScriptRunner::Find(const std::vector<std::string>& targets) const
{
    Found found;
    std::vector<std::vector<std::string>> paths;
    for (const std::string& t : targets)
        paths.push_back(Split(t));
    ForEachObject(*_engine, [&](engine::GameObject& object) {
        for (const auto& parts : paths) {
            // Looks at the last name alone, hidden or not, so a path with a wrong parent is
            // reported as not showing and not as unknown.
            if (object.name == parts.back())
                found.exists = true;
            if (Matches(object, parts) && Shown(object)) {
                found.shown.push_back(&object);
                break;
            }
        }
    });
    return found;
}

std::string ScriptRunner::Missing(const ScriptStep& step, const Found& found) const
{
    std::string names;
    for (const std::string& t : step.targets)
        names += (names.empty() ? "\"" : " or \"") + t + "\"";
    if (!found.exists)
        return "nothing named " + names + " is in the game (a misspelt name, or a screen not built yet)";
    // What does show, so that the line says where the game was instead.
    std::vector<std::string> canvases;
    ForEachObject(*_engine, [&](engine::GameObject& object) {
        if (object.GetComponent<engine::Canvas>() && Shown(object) && canvases.size() < kMaxListed)
            canvases.push_back(object.name);
    });
    std::string shown;
    for (const std::string& c : canvases)
        shown += (shown.empty() ? "" : ", ") + c;
    return names + " did not show within " + Seconds(step.timeout) +
           " (showing: " + (shown.empty() ? "nothing" : shown) + ")";
}

// A press needs exactly one target, so several shown objects are an error here, while Holds takes
// the first and TickExpect tries them in turn. On success why is left as it was, and TickPress
// reads an empty why as no objection.
engine::GameObject* ScriptRunner::One(const ScriptStep& step, std::string& why) const
{
    const Found found = Find(step.targets);
    if (found.shown.empty()) {
        why = Missing(step, found);
        return nullptr;
    }
    if (found.shown.size() > 1) {
        why = std::to_string(found.shown.size()) + " shown objects answer to the name:";
        for (size_t i = 0; i < found.shown.size() && i < kMaxListed; ++i)
            why += (i ? ", " : " ") + PathOf(*found.shown[i]);
        why += "; name a parent too (\"Parent/Name\")";
        return nullptr;
    }
    return found.shown.front();
}

// True tells Frame to look at the current step again in this frame, which may be a new one; false
// leaves the rest to the next frame. A step that failed may return true as well, since Frame tests
// the state first.
bool ScriptRunner::Tick(const ScriptStep& step)
{
    const bool late = Elapsed() > step.timeout;
    switch (step.action) {
    case Action::Wait:
    case Action::Gone: {
        const Found found = Find(step.targets);
        const bool done = step.action == Action::Wait ? !found.shown.empty() : found.shown.empty();
        if (Steady(done)) {
            Pass(step.action == Action::Wait ? PathOf(*found.shown.front()) + " shows" : std::string());
            return true;
        }
        if (late)
            Fail(step.action == Action::Wait
                     ? Missing(step, found)
                     : PathOf(*found.shown.front()) + " still shows after " + Seconds(step.timeout));
        return late;
    }
    case Action::Click:
    case Action::Tap:
        return TickPress(step);
    case Action::Key: {
        // The phase counts the events pushed so far, an even one pressing and an odd one
        // releasing. With times at 2 and the first press at frame 100, the events go out at 100,
        // 102, 104 and 106, and the step passes at 108.
        const int64_t frame = _engine->clock().frameCount;
        if (frame < _phaseFrame + (_phase > 0 ? kPressFrames : 0))
            return false;
        if (_phase == 2 * step.times) {
            Pass();
            return true;
        }
        PushKey(*ScriptKeyCode(step.text), _phase % 2 == 0);
        ++_phase;
        _phaseFrame = frame;
        return false;
    }
    case Action::Type:
        if (_phase == 0) {
            // The whole text goes out in one frame; the wait after it lets the UI take it in
            // before the next step looks.
            PushText(step.text);
            _phase = 1;
            _phaseFrame = _engine->clock().frameCount;
            return false;
        }
        if (_engine->clock().frameCount < _phaseFrame + kPressFrames)
            return false;
        Pass();
        return true;
    case Action::Play:
        return TickPlay(step);
    case Action::Clock:
        // Clock steps add up: 60 and then 30 leave the clock 90 s ahead. The cast drops a
        // fraction, so 1.5 moves it by 1 s.
        _clockAhead += std::chrono::seconds(static_cast<int64_t>(step.seconds));
        Pass("the wall clock now runs " + std::to_string(_clockAhead.count()) + " s ahead");
        return true;
    case Action::Relaunch:
        // The caller sees the state once the loop ends, saves, and starts the game again.
        _state = State::Relaunch;
        StopAutopilot();
        _engine->Quit();
        // _next stays on this step, so that Attach can pass it in the next engine.
        return false;
    case Action::Pause:
        if (Elapsed() < step.seconds)
            return false;
        Pass();
        return true;
    case Action::Shot:
        return TickShot(step);
    case Action::Expect:
        return TickExpect(step);
    case Action::Repeat:
        return TickRepeat(step);
    case Action::EndRepeat:
        Note("back to step " + std::to_string(_steps[step.jump].index));
        // The Repeat starts afresh, with new time to settle, but its count in _rounds stays.
        _next = step.jump;
        _started = false;
        return true;
    }
    return false;
}

// Tells whether a Repeat's condition is true in this frame: the object shows and, where the step
// asks for it, takes clicks and reads at least a given number. Go by the return value and not by
// why, which is filled in for a number that is high enough too.
bool ScriptRunner::Holds(const ScriptStep& step, std::string& why) const
{
    const Found found = Find(step.targets);
    if (found.shown.empty()) {
        why = Missing(step, found);
        return false;
    }
    const engine::GameObject& object = *found.shown.front();
    if (step.interactable) {
        // The control may sit above the named object, so a step can name the label inside a
        // button.
        const auto* control = object.GetComponentInParent<engine::Selectable>();
        if (!control || !control->interactable) {
            why = PathOf(object) + (control ? " does not take clicks now" : " is no control");
            return false;
        }
    }
    if (!step.atLeast && step.atLeastName.empty())
        return true;
    const engine::Text* text = TextOf(object);
    const std::optional<double> number = text ? NumberIn(text->text) : std::nullopt;
    if (!number) {
        why = PathOf(object) + " shows no number";
        return false;
    }
    // A number given in the step comes first; otherwise the number shown by another object is
    // read, anew on each call, so both sides may change while the script waits.
    std::optional<double> least = step.atLeast;
    std::string against;
    if (!least) {
        const Found other = Find({step.atLeastName});
        const engine::Text* otherText = other.shown.empty() ? nullptr : TextOf(*other.shown.front());
        least = otherText ? NumberIn(otherText->text) : std::nullopt;
        if (!least) {
            why = "\"" + step.atLeastName + "\" shows no number";
            return false;
        }
        against = " (" + PathOf(otherText->gameObject()) + ")";
    }
    char values[96];
    std::snprintf(values, sizeof values, "%.0f, below %.0f", *number, *least);
    why = PathOf(text->gameObject()) + " reads " + values + against;
    // Equal is enough: "1,250" holds against 1250.
    return *number >= *least;
}

bool ScriptRunner::TickRepeat(const ScriptStep& step)
{
    std::string why;
    const bool holds = Holds(step, why);
    if (Steady(holds)) {
        _rounds[_next] = 0; // an outer repeat may come back to it
        // Pass steps _next into the repeat's body, so the place after the EndRepeat is set once it
        // has returned. At that point Pass could not see the end of the script, which is why it is
        // called again below when nothing follows.
        const size_t after = step.jump + 1;
        Pass("it holds");
        _next = after;
        if (_next == _steps.size())
            Pass();
        return true;
    }
    // A condition that holds but is not yet steady keeps waiting, even past the settling time, and
    // uses up no round.
    if (holds || Elapsed() < kUntilSettle)
        return false;
    int& rounds = _rounds[_next];
    // With max at 3 the body runs three times, and the step fails when the condition is still
    // false on the look after the third.
    if (rounds >= step.max) {
        Fail("it still does not hold after " + std::to_string(rounds) + " rounds: " + why);
        rounds = 0;
        return true;
    }
    ++rounds;
    Note("round " + std::to_string(rounds) + " of " + std::to_string(step.max) + " (" + why + ")");
    // Goes into the body without Pass, because the Repeat is not done: its EndRepeat leads back
    // here.
    ++_next;
    _started = false;
    return true;
}

// Phase 0 waits until a press would reach the target and then pushes it, phase 1 releases, and
// phase 2 gives the UI time to react. The point is kept from phase 0, so the release lands where
// the press did even if the target has moved.
bool ScriptRunner::TickPress(const ScriptStep& step)
{
    const bool touch = step.action == Action::Tap;
    const int64_t frame = _engine->clock().frameCount;
    if (_phase == 0) {
        std::string why;
        engine::GameObject* target = One(step, why);
        engine::Rect rect;
        if (target && !ScreenRect(*target, rect))
            why = PathOf(*target) + " has no size on screen";
        if (why.empty()) {
            _pressX = rect.x + rect.width / 2;
            _pressY = rect.y + rect.height / 2;
            // What the UI would hit there: the widget itself, something inside it, or the control it is part of.
            engine::UISystem* ui = engine::UISystem::Current();
            engine::Graphic* hit = ui ? ui->Raycast({_pressX, _pressY}) : nullptr;
            const engine::GameObject* hitObject = hit ? &hit->gameObject() : nullptr;
            char where[48];
            std::snprintf(where, sizeof where, " at (%.0f, %.0f)", _pressX, _pressY);
            if (!hitObject)
                why = PathOf(*target) + " takes no clicks: nothing of the UI is under its centre" + where;
            else if (!Under(*hitObject, *target) && !Under(*target, *hitObject))
                why = PathOf(*target) + " is covered by " + PathOf(*hitObject) + where;
            else if (const auto* control = hitObject->GetComponentInParent<engine::Selectable>();
                     control && !control->interactable)
                why = PathOf(control->gameObject()) + " does not take clicks now (not interactable)";
        }
        // The point was worked out again in this frame, so a target that moved during the steady
        // frames is pressed where it is now.
        if (!Steady(why.empty())) {
            if (Elapsed() > step.timeout)
                Fail(why.empty() ? "it never stayed in place" : why);
            return Elapsed() > step.timeout; // it may still show, move into place or come free
        }
        // The move goes first, so the pointer is already over the target when the button goes
        // down.
        PushPointer(SDL_MOUSEMOTION, _pressX, _pressY, touch);
        PushPointer(SDL_MOUSEBUTTONDOWN, _pressX, _pressY, touch);
        _phase = 1;
        _phaseFrame = frame;
        return false;
    }
    // Serves both later phases: pressed at frame 100, the button is released at 102 and the step
    // passes at 104.
    if (frame < _phaseFrame + kPressFrames)
        return false;
    if (_phase == 1) {
        PushPointer(SDL_MOUSEBUTTONUP, _pressX, _pressY, touch);
        _phase = 2;
        _phaseFrame = frame;
        return false;
    }
    char where[48];
    std::snprintf(where, sizeof where, "at (%.0f, %.0f)", _pressX, _pressY);
    Pass(where);
    return true;
}

bool ScriptRunner::TickPlay(const ScriptStep& step)
{
    const Found found = Find(step.targets);
    if (Steady(!found.shown.empty())) {
        // Stopped before the step passes, so that it does not play on into the next one; on a
        // timeout Fail stops it.
        StopAutopilot();
        Pass(PathOf(*found.shown.front()) + " shows");
        return true;
    }
    if (Elapsed() > step.timeout) {
        Fail(Missing(step, found));
        return true;
    }
    // A scene load takes the autopilot with it; the next scene gets a new one.
    if (!_autopilot) {
        engine::Scene* scene = _engine->scenes().ActiveScene();
        // With no active scene there is nowhere to put the autopilot, so the next frame tries
        // again.
        if (!scene)
            return false;
        engine::GameObject& pilot = scene->CreateGameObject("ScriptAutopilot");
        pilot.AddComponent<game::Autopilot>();
        pilot.AddComponent<game::OfferAutopilot>();
        _autopilot = &pilot;
    }
    return false;
}

bool ScriptRunner::TickExpect(const ScriptStep& step)
{
    const Found found = Find(step.targets);
    // One of the two ends up filled: why with what is wrong, or detail with what was found.
    std::string why, detail;
    if (!step.shown) {
        if (found.shown.empty())
            detail = "not shown";
        else
            why = PathOf(*found.shown.front()) + " shows";
    } else if (found.shown.empty()) {
        why = Missing(step, found);
    } else if (step.text.empty() && !step.contains) {
        // With no text given, showing is enough. If contains is set with an empty text, the branch
        // below runs instead, and any text found will do.
        detail = PathOf(*found.shown.front()) + " shows";
    } else {
        // Any of the shown objects may hold the text (a count-up may still be running: it is read every frame).
        std::string seen;
        for (const engine::GameObject* object : found.shown) {
            const engine::Text* text = TextOf(*object);
            if (!text)
                continue;
            const bool ok = step.contains ? text->text.find(step.text) != std::string::npos : text->text == step.text;
            if (ok) {
                detail = PathOf(text->gameObject()) + " reads \"" + text->text + "\"";
                break;
            }
            seen += (seen.empty() ? "\"" : ", \"") + text->text + "\"";
        }
        if (detail.empty())
            why = seen.empty() ? PathOf(*found.shown.front()) + " shows no text"
                               : std::string("it reads ") + seen + (step.contains ? ", without \"" : ", not \"") +
                                     step.text + "\"";
    }
    if (Steady(why.empty())) {
        Pass(detail);
        return true;
    }
    // A condition that has just come true is not failed for being late; it gets the frames it
    // needs to prove steady.
    if (!why.empty() && Elapsed() > step.timeout) {
        Fail(why);
        return true;
    }
    return false;
}

bool ScriptRunner::TickShot(const ScriptStep& step)
{
    const std::filesystem::path file = _shots / step.text;
    if (_phase == 0) {
        std::error_code ec;
        std::filesystem::create_directories(_shots, ec);
        // An earlier picture has to go first, because the next phase takes the file's existence as
        // the sign that the new one was saved. Errors are not reported here: if the folder cannot
        // be made, the file never appears and the step times out.
        std::filesystem::remove(file, ec);
        engine::GraphicsContext* graphics = _window->Graphics();
        if (!graphics) {
            Fail("the window draws nothing, so there is nothing to save");
            return true;
        }
        graphics->RequestScreenshot(file.string()); // saved as the frame is presented
        _phase = 1;
        return false;
    }
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        Pass(file.string());
        return true;
    }
    if (Elapsed() > step.timeout) {
        Fail(file.string() + " could not be written (the log says why)");
        return true;
    }
    return false;
}

void ScriptRunner::PushPointer(unsigned type, float pixelX, float pixelY, bool touch)
{
    // Mouse events are in screen units, the layout in pixels: on a high-DPI screen they differ.
    SDL_Window* native = _window->NativeWindow();
    int w = 0, h = 0;
    SDL_GetWindowSize(native, &w, &h);
    // With a window 800 units wide and 1600 pixels across, the factor is 0.5 and pixel 1000
    // becomes unit 500. A width of 0 falls back to 1, which avoids dividing by zero.
    const float sx = _window->Width() > 0 ? static_cast<float>(w) / _window->Width() : 1.0f;
    const float sy = _window->Height() > 0 ? static_cast<float>(h) / _window->Height() : 1.0f;
    const int x = static_cast<int>(pixelX * sx), y = static_cast<int>(pixelY * sy);
    // SDL hands a touch screen's first finger to applications as mouse events from SDL_TOUCH_MOUSEID.
    const Uint32 which = touch ? SDL_TOUCH_MOUSEID : 0;
    app::PushPointerEvent(native, type, x, y, which, false);
}

void ScriptRunner::PushKey(int scancode, bool down)
{
    app::PushKeyEvent(_window->NativeWindow(), static_cast<SDL_Scancode>(scancode), down);
}

void ScriptRunner::PushText(const std::string& utf8)
{
    // An input method hands over composed text in events of at most 31 bytes, split between code points.
    constexpr size_t kMaxBytes = sizeof(SDL_TextInputEvent::text) - 1;
    size_t at = 0;
    while (at < utf8.size()) {
        size_t end = std::min(utf8.size(), at + kMaxBytes);
        // Backs up while the byte at the cut continues a code point. Take 30 plain letters and a
        // two-byte "é", 32 bytes in all: the cut at 31 falls inside the "é" and moves to 30, so
        // the events carry 30 and 2 bytes.
        while (end < utf8.size() && end > at && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(_window->NativeWindow());
        // copy writes no terminator; the zeroed event supplies it, since at least one byte of the
        // buffer is left over.
        utf8.copy(e.text.text, end - at, at);
        SDL_PushEvent(&e);
        at = end;
    }
}

// Does nothing when there is no autopilot, so every way out of a step can call it without asking
// first.
void ScriptRunner::StopAutopilot()
{
    if (engine::GameObject* pilot = _autopilot.Get())
        pilot->Destroy();
    _autopilot = nullptr;
}

} // namespace app
