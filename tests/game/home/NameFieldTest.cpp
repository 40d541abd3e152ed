#include <gtest/gtest.h>

#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/HomeManager.h"
#include "game/ui/NameField.h"
#include "tests/game/match/MatchFixture.h"

namespace game {
namespace {

using NameFieldTest = MatchFixture;

// Typing goes through the platform's text input while editing; the limit counts characters, not bytes;
// Enter confirms, and an empty name becomes "Player". Space typed into the field does not start the match.
TEST_F(NameFieldTest, TypingEditsStoresAndConfirmsWithinTheLimit)
{
    Boot();
    NameField& field = *HomeManager::Instance()->references.PseudoInputField;
    EXPECT_EQ(field.text->text, "Player");
    field.button->Press();
    ASSERT_TRUE(field.Editing());
    EXPECT_TRUE(engine::Input::TextInputActive());
    auto frame = [this](const std::string& typed, engine::Key key = engine::Key::Count) {
        const auto hook = engine_->AddHook(engine::FramePhase::Input, [typed, key] {
            engine::Input::FeedText(typed);
            if (key != engine::Key::Count)
                engine::Input::FeedKey(key, true);
        });
        engine_->RunFrames(1);
        engine_->RemoveHook(hook);
        if (key != engine::Key::Count)
            engine::Input::FeedKey(key, false);
    };
    for (int i = 0; i < 6; ++i)
        frame("", engine::Key::Backspace);
    frame("Zoé ", engine::Key::Space);
    EXPECT_TRUE(Match().IsOnHome()) << "Space in the name field must not press play";
    frame("ÅsaÅsaÅsaÅsaÅsa");
    EXPECT_EQ(engine::Preferences::GetString(NameField::kKey), "Zoé ÅsaÅsaÅsaÅ"); // 14 characters
    frame("", engine::Key::Enter);
    EXPECT_FALSE(field.Editing());
    EXPECT_FALSE(engine::Input::TextInputActive());
    EXPECT_EQ(field.text->text, "Zoé ÅsaÅsaÅsaÅ");

    field.button->Press();
    for (int i = 0; i < 20; ++i)
        field.Backspace();
    field.EndEdit();
    EXPECT_EQ(NameField::PlayerName(), "Player");
}

} // namespace
} // namespace game
