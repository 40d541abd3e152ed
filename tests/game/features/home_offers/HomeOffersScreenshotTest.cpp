// The home screen's offers drawn offscreen at a phone's, a large phone's and a desktop's window size: the
// offers' column with both offers open and a skin toast, then everything the home screen can carry at once,
// every widget inside the window and none over another.

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/LeaderMarker.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/features/home_offers/HomeOffers.h"
#include "game/progression/TimeController.h"
#include "game/skins/Inventory.h"
#include "game/skins/SkinUnlocker.h"
#include "game/ui/HomeManager.h"
#include "game/ui/IncrementalPanel.h"
#include "game/ui/UpgradeMenu.h"
#include "tests/game/home/HomeShotFixture.h"

using namespace game;

namespace {

using HomeOffersScreenshotTest = HomeShotFixture;

// The offers' column with both offers open beside the rest of the home screen, then a skin toast over it:
// all inside the window and apart (the toast is checked on its own: it covers what is under the title while
// it shows).
TEST_P(HomeOffersScreenshotTest, OffersAndSkinToastFitTheWindowWithNoOverlap)
{
    const WindowSize size = GetParam();
    THRONG_NEED_WINDOW(size.width, size.height);
    SkinUnlocker::Clear();
    BinaryPrefs::SetDouble(TimeController::kLastLogin, TimeController::SystemLocalNow() - 3.0 / 24);
    BinaryPrefs::SetInt(GameConstants::OfflineIncrement, 3);
    Boot({{"SoundConfig", {{"isEnabled", true}}}});
    HomeOffers& offers = *HomeOffers::Instance();
    Draw();
    engine_->RunFrames(60);
    ASSERT_TRUE(offers.references.RVPanel->activeInHierarchy());
    ASSERT_TRUE(offers.references.OfflinePanel->activeInHierarchy());
    EXPECT_EQ(offers.references.OfflineStarCount->text, "+60");
    Shoot("home_offers");
    CheckLayout(nullptr, 10);

    SkinUnlocker::Instance().SkinUnlocked(Inventory::ForTeam(4));
    engine_->RunFrames(30);
    ASSERT_EQ(offers.ShownSkin(), Inventory::ForTeam(4).Id);
    Shoot("home_skin_toast");
    CheckLayout(offers.references.SkinUnlockObject.Get(), 1);
    SkinUnlocker::Clear();
}

// Everything the home screen can carry at once, after a finished match: the balance and the upgrade tabs, the
// extra-members offer, the offline earnings and a skin toast, all inside the window and apart; the player's
// "YOU" under its crowd stays clear of the skin counter and the skin buttons.
TEST_P(HomeOffersScreenshotTest, EverythingAtOnceFitsTheWindowWithNoOverlap)
{
    const WindowSize size = GetParam();
    THRONG_NEED_WINDOW(size.width, size.height);
    SkinUnlocker::Clear();
    BinaryPrefs::SetDouble(TimeController::kLastLogin, TimeController::SystemLocalNow() - 3.0 / 24);
    BinaryPrefs::SetInt(GameConstants::OfflineIncrement, 3);
    sdk_->SetGameCount(1);
    Boot({{"SoundConfig", {{"isEnabled", true}}}, {"GeneralOptimisationConfig", {{"isCrowdSizeTabEnabled", true}}}});
    Match().Population().SetPopulationCurrency(450);
    HomeOffers& offers = *HomeOffers::Instance();
    UpgradeMenu& menu = *UpgradeMenu::Instance();
    HomeManager& home = *HomeManager::Instance();
    Draw();
    engine_->RunFrames(60);
    SkinUnlocker::Instance().SkinUnlocked(Inventory::ForTeam(4));
    engine_->RunFrames(30);
    ASSERT_EQ(offers.ShownSkin(), Inventory::ForTeam(4).Id);
    ASSERT_TRUE(offers.references.RVPanel->activeInHierarchy());
    ASSERT_TRUE(offers.references.OfflinePanel->activeInHierarchy());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Visible(menu.Panel(static_cast<Upgrade>(i))->gameObject())) << i;
    Shoot("home_everything");
    CheckLayout(nullptr, 14);

    const MinionLeader* player = MinionManager::Instance()->GetLeader(1);
    const LeaderMarker* marker = player ? player->gameObject().GetComponent<LeaderMarker>() : nullptr;
    ASSERT_TRUE(marker && marker->label() && Visible(*marker->label()));
    const engine::Rect up = marker->labelScreenRect(); // y up
    const engine::Rect label(up.x, static_cast<float>(size.height) - up.yMax(), up.width, up.height);
    engine::GameObject* counter = &home.references.SkinButtonText->transform().parent()->gameObject();
    for (const engine::GameObject* widget :
         {counter, &home.references.PreviousSkinButton->gameObject(), &home.references.NextSkinButton->gameObject()}) {
        const engine::Rect box = ScreenBox(*widget->GetComponent<engine::RectTransform>());
        EXPECT_FALSE(Overlap(label, box)) << "the player's label at " << label.x << ", " << label.y << " touches "
                                          << widget->name << " at " << box.x << ", " << box.y;
    }
    SkinUnlocker::Clear();
}

INSTANTIATE_TEST_SUITE_P(Windows, HomeOffersScreenshotTest, kHomeWindows, HomeWindowName);

} // namespace
