/*
 * Checks the skin buttons twice: the wrapping index arithmetic alone, from a table, then real
 * presses on a booted home screen, followed through to the stored index, the label and the skin
 * the player wears.
 */
#include <gtest/gtest.h>

#include "engine/core/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/boot/BinaryPrefs.h"
#include "game/progression/PlayerData.h"
#include "game/skins/Inventory.h"
#include "game/skins/SkinParameter.h"
#include "game/ui/HomeManager.h"
#include "tests/game/match/MatchFixture.h"

namespace game {
namespace {

TEST(SkinIndexTest, StepsWrapAtBothEnds)
{
    struct Case {
        int index, maxIndex, next, previous;
    };
    // maxIndex is the last valid index, not a count: 9 means ten skins, and 0 means a single skin
    // that steps to itself.
    const Case cases[] = {{0, 9, 1, 9}, {9, 9, 0, 8}, {4, 9, 5, 3}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(HomeManager::NextSkinIndex(c.index, c.maxIndex), c.next) << c.index << " of " << c.maxIndex;
        EXPECT_EQ(HomeManager::PreviousSkinIndex(c.index, c.maxIndex), c.previous) << c.index << " of " << c.maxIndex;
    }
}

using SkinButtonsTest = MatchFixture;

// Repeated presses walk the skins and the choice is stored; a stored index past the catalogue starts at 0.
TEST_F(SkinButtonsTest, ButtonsWalkTheSkinsAndStoreTheIndex)
{
    BinaryPrefs::SetInt(HomeManager::kSkinIndexKey, 99);
    // Ownership is stored before Boot, since the buttons walk owned skins only and a single one
    // would leave nothing to step through.
    for (const Skin& s : SkinParameter::Default().Skins) // a player who owns every skin
        engine::Preferences::SetInt(InventoryManager::UNLOCKED_SKIN + s.Id, 1);
    Boot();
    HomeManager& home = *HomeManager::Instance();
    const int maxIndex = Inventory::CurrentMaxIndex();
    EXPECT_EQ(home.SkinIndex(), 0);
    home.references.PreviousSkinButton->Press();
    EXPECT_EQ(home.SkinIndex(), maxIndex);
    // From maxIndex the first press wraps to 0 and the second reaches 1.
    home.references.NextSkinButton->Press();
    home.references.NextSkinButton->Press();
    EXPECT_EQ(home.SkinIndex(), 1);
    // The default of -1 cannot pass for the expected index if nothing was stored.
    EXPECT_EQ(BinaryPrefs::GetInt(HomeManager::kSkinIndexKey, -1), 1);
    EXPECT_EQ(home.references.SkinButtonText->text, "2 / " + std::to_string(maxIndex + 1));
    const std::string second = Inventory::Instance()->PlayerSkins()[1]->Id;
    EXPECT_EQ(Inventory::ForTeam(1).Id, second) << "the second owned skin dresses the player";
    EXPECT_EQ(PlayerData::Instance().PlayerColorId(), second);
}

} // namespace
} // namespace game
