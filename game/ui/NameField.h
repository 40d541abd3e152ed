#pragma once
// The player's name on the home screen, a real text field: a click or tap starts editing (the platform's
// text input, so accents and input methods work), typing appends, Backspace removes a character, Enter or a
// click elsewhere confirms. Every edit stores the name (preference "PLAYER_PREFS_PLAYER_NAME"); confirming an
// empty name makes it "Player". At most kMaxLength characters (code points, not bytes).

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/progression/PlayerData.h"

namespace engine {
class Button;
class Text;
class RectTransform;
} // namespace engine

namespace game {

class NameField : public engine::Component {
public:
    static constexpr const char* kKey = "PLAYER_PREFS_PLAYER_NAME";
    static constexpr const char* kDefaultName = "Player";
    static constexpr size_t kMaxLength = PlayerData::kMaxNameLength;

    static std::string PlayerName();

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> text;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool Editing() const { return _editing; }
    void BeginEdit();
    void EndEdit();
    /// Appends typed UTF-8 text within the length limit and stores the name.
    void Type(std::string_view utf8);
    void Backspace();

private:
    void Show();
    bool PointerOver() const;
    std::string _name;
    bool _editing = false;
    bool _openedThisFrame = false;
    engine::SubscriptionId _click = 0;
};

} // namespace game
