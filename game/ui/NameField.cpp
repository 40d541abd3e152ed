/*
 * Edits the player's name in place: a button click opens the field, then Update feeds typed text
 * and Backspace into _name until Enter or a press outside closes it. Type and Backspace store the
 * name themselves, so EndEdit writes only to replace an empty one. The platform's text input is
 * switched together with _editing.
 */
#include "game/ui/NameField.h"

#include <algorithm>

#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progression/PlayerData.h"
#include "game/ui/UIBuild.h"

namespace game {
namespace {

// UTF-8 continuation bytes have the top bits 10. In "é" (C3 A9), C3 masks to C0 and starts the
// character, while A9 masks to 80 and continues it.
bool ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CodePoints(const std::string& s)
{
    size_t n = 0;
    for (char c : s)
        n += ContinuationByte(c) ? 0 : 1;
    return n;
}

} // namespace

std::string NameField::PlayerName() { return PlayerData::Instance().PlayerName(); }

void NameField::Start()
{
    _name = PlayerName();
    if (engine::Button* b = button.Get())
        _click = b->onClick.Add([this] { BeginEdit(); });
    Show();
}

void NameField::OnDestroy()
{
    if (engine::Button* b = button.Get())
        b->onClick.Remove(_click);
    // Destroyed in mid-edit, the field would otherwise leave text input on.
    if (_editing)
        engine::Input::SetTextInputActive(false);
}

void NameField::BeginEdit()
{
    if (_editing)
        return;
    _editing = true;
    _openedThisFrame = true; // the tap that opened the field must not count as a click elsewhere
    engine::Input::SetTextInputActive(true);
    Show();
}

void NameField::EndEdit()
{
    if (!_editing)
        return;
    _editing = false;
    engine::Input::SetTextInputActive(false);
    // An empty name is allowed, and stored, while editing; the default goes in only here.
    if (_name.empty()) {
        _name = kDefaultName;
        engine::Preferences::SetString(kKey, _name);
    }
    Show();
}

void NameField::Type(std::string_view utf8)
{
    // Each pass takes one whole character: for "aé" (61 C3 A9) the slices are bytes 0-1, then 1-3.
    for (size_t i = 0; i < utf8.size();) {
        size_t end = i + 1;
        while (end < utf8.size() && ContinuationByte(utf8[end]))
            ++end;
        // Checked before each append, so overlong input is cut between characters and the rest
        // dropped.
        if (CodePoints(_name) >= kMaxLength)
            break;
        const std::string_view ch = utf8.substr(i, end - i);
        if (!(ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x20)) // no control characters
            _name += ch;
        i = end;
    }
    engine::Preferences::SetString(kKey, _name);
    Show();
}

void NameField::Backspace()
{
    // Strips the trailing continuation bytes first, then the lead byte below, so no partial
    // character remains.
    while (!_name.empty() && ContinuationByte(_name.back()))
        _name.pop_back();
    if (!_name.empty())
        _name.pop_back();
    engine::Preferences::SetString(kKey, _name);
    Show();
}

void NameField::Update()
{
    if (!_editing)
        return;
    if (!engine::Input::TypedText().empty())
        Type(engine::Input::TypedText());
    if (engine::Input::KeyPressed(engine::Key::Backspace))
        Backspace();
    const bool clickedElsewhere = engine::Input::PointerPressedThisFrame() && !_openedThisFrame && !PointerOver();
    // Cleared after one pass, so only the opening press is exempt.
    _openedThisFrame = false;
    if (engine::Input::KeyPressed(engine::Key::Enter) || clickedElsewhere)
        EndEdit();
}

bool NameField::PointerOver() const
{
    const auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect)
        return false;
    engine::Vec2 c[4];
    rect->GetScreenCorners(c);
    const engine::Vec2 p = engine::Input::PointerPosition();
    // The box around all four corners, so their order does not matter.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const engine::Vec2& v : c) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

// The caret is only displayed and never enters _name.
void NameField::Show() { ui::SetText(text.Get(), _editing ? _name + "|" : _name); }

} // namespace game
