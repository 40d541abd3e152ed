// A seeded match drawn offscreen at a phone's, a large phone's and a desktop's window size: the HUD shows the
// ranking in order with the crown, the player's own row below it, a kill notification, the last-seconds
// warning and an edge pointer at the crown's leader moved off the right edge; no widget leaves the window or
// covers another. The screenshots go to $THRONG_HUD_SHOTS (default: hud_shots/ in the working folder).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/crowd/MinionBase.h"
#include "game/match/TimerManager.h"
#include "game/ui/OffScreenIndicator.h"
#include "game/ui/UIKillNotification.h"
#include "game/ui/UIRealTimeRankingElement.h"
#include "game/ui/UITimerFeedback.h"
#include "tests/game/hud/HudFixture.h"

using namespace game;

namespace {

class HudScreenshotTest : public HudFixture, public ::testing::WithParamInterface<WindowSize> {};

// A point on the ground, level with from, that the camera sees past its right edge.
engine::Vec3 PastTheRightEdge(const engine::Camera& camera, engine::Vec3 from)
{
    engine::Vec3 right = camera.transform().right();
    right.y = 0;
    right = right.Normalized();
    for (float d = 5; d < 400; d += 1) {
        const engine::Vec3 p = from + right * d;
        const engine::Vec3 v = camera.WorldToViewportPoint(p);
        if (v.z > 0 && v.x > 1.25f)
            return p;
    }
    return from + right * 400;
}

TEST_P(HudScreenshotTest, TheHudShowsEveryWidgetInsideTheWindowWithNoOverlap)
{
    const WindowSize size = GetParam();
    THRONG_NEED_WINDOW(size.width, size.height);
    Boot({{"ThreeSkullConfig", {{"Activated", true}}}}, [](ABTestLoader& loader) {
        loader.HalfTimeConfig.UseHalfTime = false;           // the last seconds then warn in red
        loader.RestartButtonConfig.ShowRestartButton = true; // every widget shows
    });
    Match().GameStart();
    engine_->RunFrames(360); // the player stands still while the others gather crowds

    MinionManager& registry = *MinionManager::Instance();
    const auto ordered = registry.GetOrderedLeaderList();
    ASSERT_GE(ordered.size(), 7u);
    ASSERT_GT(registry.GetPlayerPosition(), 5) << "the player should be outside the top rows by now";

    // The player (a lone leader) steps away so that the crown's leader stands past the right edge; the clock
    // reaches its last seconds; the player kills.
    engine::Camera& camera = *engine::Camera::main();
    MinionLeader& player = *registry.GetLeader(1);
    auto biggestOpponent = [&registry]() -> MinionLeader& {
        for (MinionLeader* l : registry.GetOrderedLeaderList())
            if (!l->IsPlayer && !l->IsDead)
                return *l;
        return *registry.GetLeader(2);
    };
    MinionLeader* target = &biggestOpponent();
    auto keepTargetOffRight = [&] {
        MinionLeader& crowned = *target;
        const engine::Vec3 from = player.transform().position();
        const engine::Vec3 offset = PastTheRightEdge(camera, from) - from;
        const engine::Vec3 to = crowned.transform().position() - offset;
        player.transform().SetPosition(to);
        if (auto* body = player.gameObject().GetComponent<engine::Rigidbody2D>())
            body->SetPosition(engine::ToPlane(to));
        Match().Camera().SetFollowCamTarget(&player.transform()); // the camera snaps to the player
    };
    keepTargetOffRight();
    TimerManager::Instance()->SetBaseTime(4); // the clock shows 6, then 5 a few frames later
    Draw();
    ASSERT_TRUE(engine_->RunUntil([] { return TimerManager::Instance()->ShownSeconds() == 5; }, 30));
    int victim = 0;
    for (const MinionLeader* l : ordered)
        if (!l->IsPlayer && l != target)
            victim = l->GetTeamID();
    Hud().ShowKill(victim);
    engine_->RunFrames(5);       // both popups have slid in
    target = &biggestOpponent(); // crowds fight on meanwhile: the biggest may have changed
    keepTargetOffRight();
    engine_->RunFrames(1);
    ASSERT_FALSE(target->IsDead);
    ASSERT_FALSE(player.IsDead);
    MinionLeader& crowned = *target;

    const std::filesystem::path shot = ShotsDir() / (std::string("hud_") + size.name + ".png");
    ASSERT_TRUE(context_->SavePng(shot.string()));
    std::cout << "[HudScreenshotTest] " << shot.string() << "\n";

    // The ranking: rows in order of crowd size, the crown on the first, the player's own row below.
    const auto& rows = Panel().references.rankingElements;
    int previous = 1 << 30;
    for (size_t i = 0; i < rows.size(); ++i) {
        const UIRealTimeRankingElement& row = *rows[i];
        ASSERT_TRUE(Visible(row.gameObject()));
        EXPECT_EQ(row.Visible().positionText->text, "#" + std::to_string(i + 1));
        const int team = registry.GetOrderedLeaderList()[i]->GetTeamID();
        const int shown = registry.GetTeamSize(team) + 1;
        EXPECT_LE(shown, previous);
        previous = shown;
        EXPECT_EQ(Visible(*Panel().references.rankingCrowns[i]), team == registry.CurrentTeamIdWearingCrown);
    }
    EXPECT_GT(registry.CurrentTeamIdWearingCrown, 1) << "an opponent with a strictly bigger crowd wears the crown";
    const UIRealTimeRankingElement& local = *Panel().references.localPlayerRanking;
    ASSERT_TRUE(Visible(local.gameObject()));
    EXPECT_EQ(local.Visible().positionText->text, "#" + std::to_string(registry.GetPlayerPosition()));

    // The popups: the kill notification below the red last-seconds warning.
    const UITimerFeedback& warning = *Panel().references.TimerFeedback;
    const UIKillNotification& kill = *Panel().references.KillNotification;
    ASSERT_TRUE(warning.IsDisplayed());
    EXPECT_EQ(warning.LastTenTimeText->text, "00:05");
    ASSERT_TRUE(kill.isDisplayed());
    EXPECT_EQ(kill.KilledText->text, registry.GetNameForTeam(victim));
    EXPECT_EQ(kill.popup->anchoredPosition.y, UIKillNotification::kLoweredY);

    // The biggest opponent is pointed at from the right edge, half its padding in.
    const auto* head = crowned.Arrowhead->GetComponent<UIArrowhead>();
    ASSERT_TRUE(Visible(head->references.OutsideScreenObject->gameObject()));
    EXPECT_FALSE(Visible(head->references.InsideScreenObject->gameObject()));
    const engine::Rect arrow =
        ScreenBox(*head->references.OutsideArrowImage->gameObject().GetComponent<engine::RectTransform>());
    const OffScreenIndicator& indicator = *crowned.gameObject().GetComponent<OffScreenIndicator>();
    EXPECT_NEAR(arrow.center().x, static_cast<float>(size.width) - indicator.paddingRight * 0.5f, 2.0f);
    const float turn = std::fmod(head->references.OutsideScreenObject->rotation + 360.0f, 360.0f);
    EXPECT_TRUE(turn < 45 || turn > 315) << "the pointer points right, at " << turn << " degrees";

    // The player's marker reads at every size: its count is drawn at least 20 pixels tall.
    const UIArrowhead& mine = *player.Arrowhead->GetComponent<UIArrowhead>();
    ASSERT_TRUE(Visible(mine.references.InsideScreenObject->gameObject()));
    const engine::Text& count = *mine.references.InsideMinionCount;
    const auto& countRect = *count.gameObject().GetComponent<engine::RectTransform>();
    const float countPixels = static_cast<float>(count.fontSize) * ScreenBox(countRect).height / countRect.sizeDelta.y;
    EXPECT_GE(countPixels, 20) << "the player's crowd count is drawn " << countPixels << " pixels tall";

    // The layout: every widget and pointer inside the window, no two widgets over each other. (Pointers follow
    // their leaders and may pass under a widget: they draw below the HUD.)
    const std::vector<Box> widgets = Widgets();
    const std::vector<Box> pointers = Pointers();
    EXPECT_GE(widgets.size(), 12u);
    const engine::Rect window(0, 0, static_cast<float>(size.width), static_cast<float>(size.height));
    for (const std::vector<Box>* list : {&widgets, &pointers})
        for (const Box& b : *list)
            EXPECT_TRUE(b.rect.xMin() >= -1 && b.rect.yMin() >= -1 && b.rect.xMax() <= window.xMax() + 1 &&
                        b.rect.yMax() <= window.yMax() + 1)
                << b.name << " leaves the window: " << b.rect.x << ", " << b.rect.y << ", " << b.rect.width << " x "
                << b.rect.height;
    for (size_t i = 0; i < widgets.size(); ++i) {
        for (size_t j = i + 1; j < widgets.size(); ++j)
            EXPECT_FALSE(Overlap(widgets[i].rect, widgets[j].rect)) << widgets[i].name << " covers " << widgets[j].name;
    }

    // Pixels: the warning's text is drawn red where it stands.
    const engine::Rect text = ScreenBox(*warning.LastTenTimeText->gameObject().GetComponent<engine::RectTransform>());
    int red = 0;
    const std::vector<uint8_t> px = context_->ReadPixels();
    for (int y = static_cast<int>(text.yMin()); y < static_cast<int>(text.yMax()); ++y)
        for (int x = static_cast<int>(text.xMin()); x < static_cast<int>(text.xMax()); ++x) {
            const uint8_t* p =
                &px[(static_cast<size_t>(y) * static_cast<size_t>(size.width) + static_cast<size_t>(x)) * 4];
            red += p[0] > 200 && p[1] < 60 && p[2] < 60;
        }
    EXPECT_GT(red, 20) << "the last-seconds text should be drawn in red";
}

INSTANTIATE_TEST_SUITE_P(Windows, HudScreenshotTest, ScreenshotSizes(),
                         [](const ::testing::TestParamInfo<WindowSize>& param) {
                             std::string name = param.param.name;
                             name[name.find('x')] = '_';
                             return name;
                         });

} // namespace
