/*
 * Builds a hidden popup with resume, sound and quit buttons and runs the pause state behind it.
 * Build fills the references, Start subscribes to the resume and quit buttons through them, and
 * Update turns a key press into Pause or Resume. Pause stops the match clock, saves the time scale
 * and zeroes it; Resume undoes this, and _paused makes a repeated call to either do nothing.
 */
#include "game/ui/PauseMenu.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"
#include "game/match/TimerManager.h"
#include "game/ui/UIArt.h"
#include "game/ui/UIBuild.h"

namespace game {
namespace {

using engine::Color;
using engine::TextAnchor;
using engine::Vec2;

// In canvas units. The lowest row is centred at -250 and 150 tall, so it ends at -325, 55 above
// the card's bottom edge at -380.
constexpr Vec2 kCardSize{820, 760};
constexpr Vec2 kRowSize{640, 150};
const Color kInk = Color(0.17f, 0.19f, 0.42f);

using ui::Centered;

// y is the row's centre measured from the card's centre. The callers step by 170, which leaves 20
// between rows 150 tall.
engine::Image& Row(engine::Scene& scene, engine::Transform& card, const char* name, float y, Color color)
{
    engine::Image& image = ui::Picture(scene, card, name, Centered({0, y}, kRowSize), "home_button", color, true);
    ui::MakeButton(image);
    return image;
}

} // namespace

PauseMenu& PauseMenu::Build(engine::Scene& scene, engine::GameObject& canvas)
{
    UIArt::Load("home");
    auto& menu = canvas.AddComponent<PauseMenu>();
    engine::RectTransform& popup = ui::Fill(scene, canvas.transform(), "PausePopup");
    auto& dim = popup.gameObject().AddComponent<engine::Image>();
    dim.color = Color(0.05f, 0.05f, 0.15f, 0.55f);
    dim.raycastTarget = true; // the joystick under it takes no drags while paused
    engine::Image& card =
        ui::Picture(scene, popup.transform(), "Card", Centered({0, 0}, kCardSize), "home_panel", Color::White(), true);
    card.raycastTarget = true;
    engine::Transform& c = card.transform();
    ui::Label(scene, c, "Title", {{0.5f, 1}, {0.5f, 1}, {0, -56}, {520, 110}}, engine::Localization::Get("_PAUSED"),
              {76, kInk, TextAnchor::MiddleCenter, false})
        .gameObject()
        .tag = ui::kWidgetTag;

    engine::Image& resume = Row(scene, c, "ResumeButton", 90, Color(0.24f, 0.83f, 0.38f));
    ui::Label(scene, resume.transform(), "Text", Centered({0, 0}, {560, 120}), engine::Localization::Get("_RESUME"),
              {64});
    engine::Image& sound = Row(scene, c, "SoundButton", -80, Color(0.2f, 0.62f, 1.0f));
    ui::SoundToggle(scene, sound);
    engine::Image& quit = Row(scene, c, "QuitButton", -250, Color(1.0f, 0.35f, 0.43f));
    ui::Label(scene, quit.transform(), "Text", Centered({0, 0}, {560, 120}), engine::Localization::Get("_QUIT_TO_HOME"),
              {64});

    menu.references.Popup = &popup.gameObject();
    menu.references.ResumeButton = resume.gameObject().GetComponent<engine::Button>();
    menu.references.QuitButton = quit.gameObject().GetComponent<engine::Button>();
    // Only the popup is hidden. The menu component sits on the canvas, so its Update still sees
    // the pause key.
    popup.gameObject().SetActive(false);
    return menu;
}

void PauseMenu::Start()
{
    if (engine::Button* b = references.ResumeButton.Get())
        _resume = b->onClick.Add([this] { Resume(); });
    if (engine::Button* b = references.QuitButton.Get())
        _quit = b->onClick.Add([this] { QuitToHome(); });
}

void PauseMenu::OnDestroy()
{
    if (engine::Button* b = references.ResumeButton.Get())
        b->onClick.Remove(_resume);
    if (engine::Button* b = references.QuitButton.Get())
        b->onClick.Remove(_quit);
    if (_paused)
        engine::Time::SetTimeScale(_timeScale); // a scene left while paused must not leave time frozen
}

void PauseMenu::Update()
{
    const GameManager* match = GameManager::Instance();
    // While paused the key keeps working even if the match no longer counts as running; otherwise
    // it could not close the popup.
    if (!match || (!match->GameRunning() && !_paused))
        return;
    if (engine::Input::KeyPressed(engine::Key::Escape) || engine::Input::ButtonPressed(engine::GamepadButton::Start)) {
        if (_paused)
            Resume();
        else
            Pause();
    }
}

void PauseMenu::Pause()
{
    TimerManager* clock = TimerManager::Instance();
    // Half time and the extra-time offer hold the clock themselves; pausing over them would resume it early.
    if (_paused || (clock && clock->IsClockPaused()))
        return;
    _paused = true;
    if (clock)
        clock->PauseGame();
    // Saved before it is zeroed, so a match running at 0.5 comes back at 0.5. The _paused test
    // above keeps a second call from saving the 0.
    _timeScale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
    ui::SetShown(references.Popup.Get(), true);
}

void PauseMenu::Resume()
{
    if (!_paused)
        return;
    _paused = false;
    engine::Time::SetTimeScale(_timeScale);
    if (TimerManager* clock = TimerManager::Instance())
        clock->ResumeGame();
    ui::SetShown(references.Popup.Get(), false);
}

void PauseMenu::QuitToHome()
{
    // Resume comes first so that the reset starts with the time scale restored and the popup
    // hidden; when not paused it does nothing.
    Resume();
    if (GameManager* match = GameManager::Instance())
        match->Reset();
}

} // namespace game
