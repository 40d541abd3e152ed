// The HUD's rules on a crowd scene with the real HUD built on it: the ranking's rows, the player's own row and
// the crown, the clock text and its warnings, the kill notification's place, the kill-streak bar, the count
// badges, the edge pointers in both modes, and the tall-screen rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/crowd/Player.h"
#include "game/match/TimerManager.h"
#include "game/ui/HudPanel.h"
#include "game/ui/HudScreen.h"
#include "game/ui/LeaderPointers.h"
#include "game/ui/MultipleImageFill.h"
#include "game/ui/OffScreenIndicator.h"
#include "game/ui/PulseAnimator.h"
#include "game/ui/UIArrowhead.h"
#include "game/ui/UIKillNotification.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIRealTimeRankingElement.h"
#include "game/ui/UITimerFeedback.h"
#include "tests/game/crowd/CrowdTestScene.h"

namespace game::test {
namespace {

// The match as the crowd sees it, running: the registry then raises its ranking events.
class RunningMatch : public engine::Component, public IMatchState {
public:
    // Fixed answers keep each test independent of match state: no cheats apart from the constant
    // speed, no forced or disabled crown, and zero conversion delays, so nothing but the crowds
    // and the clock changes what the HUD shows.
    bool IsOnHome() const override { return false; }
    bool GameRunning() const override { return true; }
    float GetZoomCoef() const override { return 1; }
    float GetPlayerCheatSpeed(bool) const override { return 10; }
    bool KatamariRunning() const override { return false; }
    bool ProgressiveOpponents() const override { return false; }
    bool SmoothTurns() const override { return false; }
    bool CrownForcedOnPlayer() const override { return false; }
    bool CrownOff() const override { return false; }
    int VelocityIterations() const override { return 3; }
    int PositionIterations() const override { return 2; }
    float OpponentNeutralConversionDelay() const override { return 0; }
    float OpponentEnemyConversionDelay() const override { return 0; }
    const engine::Camera* MainCamera() const override { return engine::Camera::main(); }
    // The cast picks the IMatchState side of this two-base class. OnDestroy withdraws with the
    // same owner, so the published view does not outlive the component.
    void Awake() override { MatchView::Publish(*this, static_cast<const IMatchState&>(*this)); }
    void OnDestroy() override { MatchView::Withdraw(*this); }
};

// Fixture that puts a camera, a clock, a running match and the real HUD on top of the crowd scene.
// Tests change crowds through Teams and Fill, step frames with Run, and read the widgets back
// through the panel's references.
class HudScene : public CrowdScene {
protected:
    // The same size as the canvases' reference resolution, so one canvas unit is one window pixel.
    // The pointer test relies on this when it compares anchored positions with pixel offsets.
    static constexpr int kW = 1080, kH = 1920;

    // The window size, camera, clock and match come first because BuildHud ends by running a frame
    // with the HUD active.
    void SetUp() override
    {
        CrowdScene::SetUp();
        engine::Camera::SetScreenSize(kW, kH);
        engine::GameObject& cameraObject = scene->CreateGameObject("Main Camera");
        cameraObject.tag = "MainCamera";
        // From height 40, a pitch of 53 degrees meets the ground about 40 / tan 53 = 30 units
        // ahead, so the view is centred close to the origin, where Teams puts the player.
        cameraObject.transform().SetPosition({0, 40, -30});
        cameraObject.transform().SetRotation(engine::Quat::AngleAxis(53, engine::Vec3::Right()));
        camera = &cameraObject.AddComponent<engine::Camera>();
        timer = &scene->CreateGameObject("TimerManager").AddComponent<TimerManager>();
        scene->CreateGameObject("Match").AddComponent<RunningMatch>();
        constants->ShowRestartButton = true; // the restart button (and its attention call) exists
        BuildHud();
    }

    void BuildHud()
    {
        auto canvas = [this](const char* name, engine::CanvasScaler::ScaleMode mode) -> engine::GameObject& {
            engine::GameObject& go = scene->CreateGameObject(name);
            go.AddComponent<engine::Canvas>();
            auto& scaler = go.AddComponent<engine::CanvasScaler>();
            scaler.uiScaleMode = mode;
            scaler.referenceResolution = {1080, 1920};
            // Starts at 0.5 on every canvas, so the 0 that the tall-screen test looks for has to
            // be set by the HUD itself.
            scaler.matchWidthOrHeight = 0.5f;
            return go;
        };
        using Mode = engine::CanvasScaler::ScaleMode;
        engine::GameObject& game = canvas("GameCanvas", Mode::ScaleWithScreenSize);
        engine::GameObject& off = canvas("Offscreen", Mode::ScaleWithScreenSize);
        engine::GameObject& on = canvas("Onscreen", Mode::ScaleWithScreenSize);
        engine::GameObject& holder = scene->CreateGameObject("UIManager");
        // The holder is inactive while Build fills in the references, so that UIManager starts up
        // with them in place when the holder is activated below. Activating it earlier would start
        // it with nothing wired.
        holder.SetActive(false);
        screens = &holder.AddComponent<UIManager>();
        HudScreen::Build(*scene, *screens, {&game, &off, &on});
        hud = screens->references.Hud.Get();
        pointers = screens->references.Pointers.Get();
        holder.SetActive(true);
        Run(1);
    }

    /// Ten leaders, team 1 the player's; sizes[i] members for team i + 1.
    void Teams(const std::vector<int>& sizes)
    {
        // Every leader is created before any member joins, because team ids are taken to follow
        // creation order: index i is team i + 1. Index 2, for example, stands at x = 80 and is
        // named "Team3".
        for (size_t i = 0; i < sizes.size(); ++i) {
            MinionLeader& leader = Leader({static_cast<float>(i) * 40.0f, 0});
            leader.PlayerName = i == 0 ? "Me" : "Team" + std::to_string(i + 1);
            leader.IsPlayer = i == 0;
            if (i == 0)
                leader.gameObject().AddComponent<Player>();
        }
        // A size of 0 leaves a lone leader, who still counts as one in the scores.
        for (size_t i = 0; i < sizes.size(); ++i)
            if (sizes[i] > 0)
                Fill(static_cast<int>(i) + 1, sizes[i]);
        // Joins requested by Fill land in a later frame, so the frames run here let them register
        // before a test reads sizes or rows.
        Run(2);
    }

    // The index is a place in the ranking, not a team: Row(0) is whoever leads at the last
    // refresh.
    const UIRealTimeRankingElement& Row(size_t i) const { return *hud->references.rankingElements[i]; }
    static std::string Position(const UIRealTimeRankingElement& row) { return row.Visible().positionText->text; }
    static std::string Score(const UIRealTimeRankingElement& row) { return row.Visible().scoreText->text; }

    // Non-owning pointers into the scene. BuildHud replaces screens, hud and pointers, and the old
    // values must not be used once their UIManager has been destroyed.
    engine::Camera* camera = nullptr;
    TimerManager* timer = nullptr;
    UIManager* screens = nullptr;
    HudPanel* hud = nullptr;
    LeaderPointers* pointers = nullptr;
};

TEST_F(HudScene, AtTheStartEveryCrowdIsEmptyAndThePlayerIsShownFirst)
{
    Teams(std::vector<int>(10, 0));
    hud->RefreshRanking();
    // Scores count the leader too, so zero members reads "x1". All ten crowds tie here, and the
    // tie puts the player first.
    EXPECT_EQ(Score(Row(0)), "x1  Me");
    EXPECT_EQ(Position(Row(0)), "#1");
    // The player already stands in a top row, so the separate row would only repeat it.
    EXPECT_FALSE(hud->references.localPlayerRanking->gameObject().activeSelf());
    EXPECT_EQ(registry->CurrentTeamIdWearingCrown, 0) << "nobody has members: no crown";
}

TEST_F(HudScene, TheCrownMovesOnlyToAStrictlyBiggerCrowdAboveOne)
{
    // Teams 2 and 3 tie on three members. The crown is then put on team 4, which is not part of
    // the tie, so an unchanged 4 shows that a tie neither hands the crown over nor takes it away.
    Teams({0, 3, 3, 1, 0, 0, 0, 0, 0, 0});
    registry->CurrentTeamIdWearingCrown = 4; // where an earlier refresh left it
    hud->RefreshRanking();
    EXPECT_EQ(registry->CurrentTeamIdWearingCrown, 4) << "a tie at the top never moves the crown";
    // Team 3 now has four members against three, the smallest lead that may move the crown.
    Fill(3, 1);
    Run(2);
    hud->RefreshRanking();
    EXPECT_EQ(registry->CurrentTeamIdWearingCrown, 3);
    // 99 stands for "not in the first row", so the assertion stops the test before the crown
    // checks that assume row 0.
    const size_t crownRow = Score(Row(0)).find("Team3") != std::string::npos ? 0 : 99;
    ASSERT_EQ(crownRow, 0u);
    EXPECT_TRUE(hud->references.rankingCrowns[0]->activeSelf());
    EXPECT_FALSE(hud->references.rankingCrowns[1]->activeSelf());
}

struct PlayerRowCase {
    const char* name;
    std::vector<int> sizes; // the player's team first
    float played;           // seconds of the 90
    bool rowShown;
    // Left empty when the row is hidden, since the text is then not compared.
    std::string position;
    bool restartCalls;
};

class PlayerRowTest : public HudScene, public ::testing::WithParamInterface<PlayerRowCase> {};

TEST_P(PlayerRowTest, ThePlayersRowAndTheRestartCall)
{
    const PlayerRowCase& c = GetParam();
    Teams(c.sizes);
    // The cases pass 10, 40 and 50. The two ninth places have the same crowds, so only the clock
    // can account for their different restart calls. It is set before the refresh because no frame
    // runs between that and the checks.
    timer->SetBaseTime(static_cast<int>(90 - c.played));
    hud->RefreshRanking();
    const UIRealTimeRankingElement& local = *hud->references.localPlayerRanking;
    EXPECT_EQ(local.gameObject().activeSelf(), c.rowShown);
    if (c.rowShown) {
        EXPECT_EQ(Position(local), c.position);
        // The leader is added to the members: one member gives "x2  Me".
        EXPECT_EQ(Score(local), "x" + std::to_string(c.sizes[0] + 1) + "  Me");
    }
    ASSERT_TRUE(hud->references.RestartAnimator);
    EXPECT_EQ(hud->references.RestartAnimator->enabled(), c.restartCalls);
    // For "x10  Team2", substr(1) drops the x and stoi stops at the space, giving 10. Equal
    // neighbours pass, as several crowds tie. Writing i + 1 < size avoids the unsigned wrap that
    // size - 1 would have on an empty list.
    for (size_t i = 0; i + 1 < hud->references.rankingElements.size(); ++i) // rows in order of crowd size
        EXPECT_GE(std::stoi(Score(Row(i)).substr(1)), std::stoi(Score(Row(i + 1)).substr(1)));
}

// Eight crowds of 9 down to 2 members beat the player's one, hence "#9", while 7 members lose only
// to 9 and 8 and come third. The names become part of the test names, so they must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Places, PlayerRowTest,
    ::testing::Values(PlayerRowCase{"third", {7, 9, 8, 1, 1, 1, 1, 1, 1, 1}, 80, false, "", false},
                      PlayerRowCase{"ninthLate", {1, 9, 8, 7, 6, 5, 4, 3, 2, 0}, 50, true, "#9", true},
                      PlayerRowCase{"ninthEarly", {1, 9, 8, 7, 6, 5, 4, 3, 2, 0}, 40, true, "#9", false}),
    [](const ::testing::TestParamInfo<PlayerRowCase>& param) { return std::string(param.param.name); });

TEST_F(HudScene, ManyJoinsInOneFrameCostOneRefreshAtItsEnd)
{
    Teams({0, 0, 0});
    // Lets any refresh caused by creating the leaders finish before the count is taken as the
    // baseline.
    Run(1);
    const int before = hud->RankingRefreshes();
    Fill(2, 10); // ten joins, all in the next frame
    Run(1);
    EXPECT_EQ(registry->GetTeamSize(2), 10);
    EXPECT_EQ(hud->RankingRefreshes(), before + 1);
    // A further quiet frame shows that the refresh also used up its request instead of repeating
    // every frame.
    Run(1);
    EXPECT_EQ(hud->RankingRefreshes(), before + 1) << "no join, no refresh";
}

TEST_F(HudScene, TheClockTextAndItsWarnings)
{
    hud->SetTimer(65);
    EXPECT_EQ(hud->references.TimerText->text, "01:05");
    hud->SetTimer(0);
    EXPECT_EQ(hud->references.TimerText->text, "00:00");

    struct Case {
        int seconds;
        bool halftime;
        bool displayed;
        // An empty classic string selects the last-ten branch of the checks below, so exactly one
        // of the two texts is filled in per case.
        std::string classic, lastTen;
        engine::Color color;
    };
    const engine::Color red{1, 0, 0, 1}, yellow{1, 0xD4 / 255.0f, 0x40 / 255.0f, 1}, any{};
    UITimerFeedback& warning = *hud->references.TimerFeedback;
    engine::Canvas& canvas = *warning.Canvas;
    hud->ShowTimer(61, false);
    EXPECT_FALSE(warning.IsDisplayed());
    EXPECT_FALSE(canvas.enabled()) << "61 seconds: nothing";
    // The cases run in order on one warning without a frame between them. The 0 case must stay
    // last: it leaves the warning hiding, which the check after the loop needs.
    for (const Case& c : {Case{30, false, true, "30s", "", any}, Case{5, false, true, "", "00:05", red},
                          Case{4, false, true, "", "00:04", red}, Case{5, true, true, "", "Halftime in 5", yellow},
                          Case{1, true, true, "", "Halftime in 1", yellow}, Case{0, false, false, "", "00:00", red}}) {
        SCOPED_TRACE(c.seconds);
        hud->ShowTimer(c.seconds, c.halftime);
        EXPECT_EQ(warning.IsDisplayed(), c.displayed);
        // Holds for the 0 case too: the warning no longer counts as displayed, but its canvas must
        // keep drawing until the slide out ends.
        EXPECT_TRUE(canvas.enabled());
        if (!c.classic.empty()) {
            EXPECT_TRUE(warning.ClassicObject->activeSelf());
            EXPECT_EQ(warning.ClassicTimeText->text, c.classic);
        } else {
            EXPECT_TRUE(warning.LastTenObject->activeSelf());
            EXPECT_EQ(warning.LastTenTimeText->text, c.lastTen);
            // Green alone tells the two colours apart: 0 for red, 0xD4 / 255 = 0.83 for the
            // halftime yellow.
            EXPECT_EQ(warning.LastTenTimeText->color.g, c.color.g);
        }
    }
    Run(10);
    EXPECT_FALSE(canvas.enabled()) << "hidden once the slide out is over";
}

TEST_F(HudScene, AKillDuringTheWarningShowsItsNotificationLower)
{
    Teams({0, 1, 0});
    UIKillNotification& notification = *hud->references.KillNotification;
    hud->ShowKill(2);
    EXPECT_EQ(notification.popup->anchoredPosition.y, 0);
    EXPECT_EQ(notification.KilledText->text, registry->GetNameForTeam(2));
    EXPECT_EQ(hud->Kill(), 1);
    // The notification's height is chosen inside ShowKill, so the warning has to be up before the
    // second kill. The first kill, with no warning, stayed at 0.
    hud->ShowTimer(5, false);
    hud->ShowKill(3);
    EXPECT_EQ(notification.popup->anchoredPosition.y, UIKillNotification::kLoweredY);
    EXPECT_EQ(hud->references.KillText->text, "Kills: 2");
    // The comparison is exact, so the slide in must finish on kShownX itself and not merely close
    // to it.
    Run(6);
    EXPECT_EQ(notification.popup->anchoredPosition.x, UIKillNotification::kShownX);
    Run(30);
    EXPECT_FALSE(notification.isDisplayed());
}

TEST_F(HudScene, TheKillStreakBarTakesNoStepWhileItEmpties)
{
    MultipleImageFill& bar = *hud->references.KillstreakBar;
    ASSERT_EQ(bar.Images.size(), 3u);
    // Each tier fills one of the three images, so after two tiers the second is full and the third
    // still empty.
    EXPECT_TRUE(bar.AddTier());
    EXPECT_TRUE(bar.AddTier());
    EXPECT_FLOAT_EQ(bar.Images[1]->fillAmount, 1);
    EXPECT_FLOAT_EQ(bar.Images[2]->fillAmount, 0);
    EXPECT_TRUE(bar.AddTier());
    hud->BlinkAndEmptyBar(1, 2);
    EXPECT_TRUE(hud->references.FrenzyPanel->activeSelf());
    // Three tiers have already filled the bar, so true here means the step was not refused, not
    // that the bar grew.
    EXPECT_TRUE(hud->IncrementKillStreak()) << "during the blink the bar has not started emptying";
    Run(33); // past the 1 s blink
    EXPECT_TRUE(bar.Emptying());
    EXPECT_FALSE(hud->IncrementKillStreak());
    // At 30 frames a second, the 64 frames so far are 2.13 s, 1.13 s of them emptying, which
    // leaves about 0.43 of the bar. Spread over three images that is 1.3 images: the first full,
    // the second partly filled, the third empty.
    Run(31); // half way through the 2 s
    EXPECT_NEAR(bar.FillAmount(), 0.5f, 0.1f);
    EXPECT_FLOAT_EQ(bar.Images[0]->fillAmount, 1);
    EXPECT_FLOAT_EQ(bar.Images[2]->fillAmount, 0);
    Run(40);
    EXPECT_FALSE(bar.Emptying());
    EXPECT_FLOAT_EQ(bar.FillAmount(), 0);
    EXPECT_FALSE(hud->references.FrenzyPanel->activeSelf());
    EXPECT_TRUE(bar.AddTier());
}

TEST_F(HudScene, CountBadgesFollowTheDigitsOfTheCrowd)
{
    UIArrowhead& head = *pointers->AddArrowhead(2);
    auto width = [](const engine::Ref<engine::Image>& badge) {
        return badge->gameObject().GetComponent<engine::RectTransform>()->sizeDelta.x;
    };
    // The argument leaves out the leader and the badge adds it, so 998 shows "999" and 999 is the
    // first count to need four digits.
    head.SetMinionCount(998);
    EXPECT_EQ(head.references.InsideMinionCount->text, "999");
    EXPECT_FLOAT_EQ(width(head.references.InsideCountBackground), 159 * 1.15f);
    EXPECT_FLOAT_EQ(width(head.references.OutsideCountBackground), 159 * 1.15f);
    EXPECT_EQ(head.references.OutsideCountBackground->sprite.atlasEntry, head.references.TripleDigitSprite.atlasEntry);
    // The scale grows with the number shown, from half size up to full size at 1000: 999 gives 0.5
    // + 0.5 * 0.999 = 0.9995, and a lone leader would give 0.5005.
    EXPECT_FLOAT_EQ(head.references.InsideScreenObject->scale.x, (0.5f + 0.5f * 0.999f) * head.initScale);
    head.SetMinionCount(999);
    EXPECT_EQ(head.references.OutsideMinionCount->text, "1000");
    EXPECT_FLOAT_EQ(width(head.references.InsideCountBackground), 192 * 1.15f);
    EXPECT_FLOAT_EQ(head.references.OutsideScreenObject->scale.x, head.initScale);
    head.SetMinionCount(0);
    EXPECT_FLOAT_EQ(width(head.references.InsideCountBackground), 99 * 1.15f);
    // A lone leader's marker would be drawn at half the window-height scale; it stays readable instead.
    EXPECT_FLOAT_EQ(head.references.InsideScreenObject->scale.x, std::max(0.5005f * head.initScale, head.MinScale()));
    head.SetBounty();
    // The count is set again after SetBounty so that the badge is laid out anew. One digit now
    // gets the four-digit width instead of 99 * 1.15, and the height is 192 without the 1.15
    // factor.
    head.SetMinionCount(0);
    EXPECT_FLOAT_EQ(width(head.references.InsideCountBackground), 192 * 1.15f);
    EXPECT_FLOAT_EQ(
        head.references.InsideCountBackground->gameObject().GetComponent<engine::RectTransform>()->sizeDelta.y, 192);
}

TEST(OffScreenEdgePoint, TheRayLeavesTheViewOnTheRightSide)
{
    // The input is in viewport units, with the view spanning 0 to 1 and its centre at 0.5. The
    // expected edge is measured from that centre, so each side lies at 0.5 or -0.5.
    struct Case {
        engine::Vec3 viewport;
        bool behind;
        engine::Vec2 edge;
    };
    // The offset from the centre is shrunk until its larger part reaches 0.5: (1.5, 0.75) is off
    // by (1, 0.25), which gives (0.5, 0.125). Behind the camera the projection is mirrored, so the
    // offset is flipped first and (1, 0) ends at (-0.5, 0).
    for (const Case& c : {Case{{1.5f, 0.5f, 1}, false, {0.5f, 0}}, Case{{-1, 0.5f, 1}, false, {-0.5f, 0}},
                          Case{{0.5f, 3, 1}, false, {0, 0.5f}}, Case{{0.5f, -2, 1}, false, {0, -0.5f}},
                          Case{{2, 2, 1}, false, {0.5f, 0.5f}}, Case{{1.5f, 0.75f, 1}, false, {0.5f, 0.125f}},
                          Case{{0.75f, 1.5f, 1}, false, {0.125f, 0.5f}}, Case{{1.5f, 0.5f, -1}, true, {-0.5f, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << ", " << c.viewport.y << (c.behind ? " behind" : ""));
        const engine::Vec2 e = OffScreenIndicator::EdgePoint(c.viewport, c.behind);
        EXPECT_NEAR(e.x, c.edge.x, 1e-4f);
        EXPECT_NEAR(e.y, c.edge.y, 1e-4f);
    }
}

TEST_F(HudScene, PointersStandAtTheEdgeOrOnTheCircleAndMarkersOverTheirLeader)
{
    engine::GameObject& leader = scene->CreateGameObject("Leader");
    // The indicator sits on a plain object and is wired by hand, so the test moves it freely
    // without a crowd or leader logic interfering.
    auto& indicator = leader.AddComponent<OffScreenIndicator>();
    UIArrowhead& head = *pointers->AddArrowhead(2);
    indicator.target = head.references.InsideScreenObject;
    indicator.pointer = head.references.OutsideScreenObject;
    indicator.onScreenCanvas = pointers->references.onscreenArrowParent;
    indicator.offScreenCanvas = pointers->references.offscreenArrowParent;
    // Half of a side's padding is the inset from that edge: the rectangle's pointer stands (1080 -
    // 100) / 2 = 490 pixels from the centre, 50 inside the window.
    indicator.paddingLeft = indicator.paddingRight = 100;
    indicator.paddingUp = indicator.paddingDown = 200;
    // A little above the view's centre line: a ray exactly along it is its own case (EdgePoint's table).
    const engine::Vec3 ahead =
        camera->transform().position() + camera->transform().forward() * 60 + camera->transform().up() * 0.05f;
    const engine::Vec3 right = camera->transform().right();

    struct Case {
        const char* name;
        int mode;
        engine::Vec3 at;
        bool onScreen;
        engine::Vec2 pointer; // expected, relative to the window's centre in pixels (y up)
        float degrees;
    };
    // 540 - 100 = 440, clearly different from the rectangle's 490, so a mix-up of the two modes
    // would fail the 1 pixel tolerance.
    const float radius = kW * 0.5f - 100; // the shorter side, less half the side paddings
    for (const Case& c :
         {Case{"in view", 0, ahead, true, {}, 0},
          Case{"right, rectangle", 0, ahead + right * 200, false, {(kW - 100) * 0.5f, 0}, 0},
          Case{"left, rectangle", 0, ahead - right * 200, false, {-(kW - 100) * 0.5f, 0}, 180},
          Case{"right, circle", OffScreenIndicator::kCircleMode, ahead + right * 200, false, {radius, 0}, 0},
          Case{"in view, circle", OffScreenIndicator::kCircleMode, ahead, true, {}, 0}}) {
        SCOPED_TRACE(c.name);
        indicator.mode = c.mode;
        leader.transform().SetPosition(c.at);
        Run(1);
        EXPECT_EQ(head.references.InsideScreenObject->gameObject().activeSelf(), c.onScreen);
        EXPECT_EQ(head.references.OutsideScreenObject->gameObject().activeSelf(), !c.onScreen);
        // Screen points are measured from the window's corner and anchored positions from its
        // centre, hence the half window subtracted below.
        const engine::Vec3 s = camera->WorldToScreenPoint(c.at);
        if (c.onScreen) {
            // The arrowhead moves between the two canvases as its leader enters or leaves the
            // view. The last case comes back into view after an off-screen one, so the return trip
            // is covered as well.
            EXPECT_EQ(&head.transform().parent()->gameObject(), pointers->references.onscreenArrowParent.Get());
            EXPECT_NEAR(head.references.InsideScreenObject->anchoredPosition.x, s.x - kW * 0.5f, 0.5f);
            EXPECT_NEAR(head.references.InsideScreenObject->anchoredPosition.y, s.y - kH * 0.5f, 0.5f);
        } else {
            EXPECT_EQ(&head.transform().parent()->gameObject(), pointers->references.offscreenArrowParent.Get());
            EXPECT_NEAR(head.references.OutsideScreenObject->anchoredPosition.x, c.pointer.x, 1.0f);
            EXPECT_NEAR(head.references.OutsideScreenObject->anchoredPosition.y, c.pointer.y, 8.0f);
            // Adding 360 turns -180 into 180, but an angle just under 0 would become nearly 360
            // and miss an expected 0.
            EXPECT_NEAR(std::fmod(head.references.OutsideScreenObject->rotation + 360.0f, 360.0f), c.degrees, 2.0f);
        }
    }
}

TEST_F(HudScene, OnlyVeryTallScreensLowerTheHudsTopEdge)
{
    screens->gameObject().Destroy(); // a second UIManager would destroy itself: the first one goes first
    Run(1);
    // Width over height is 0.45 and 0.5, so the limit for a very tall screen lies between them, or
    // at one of them.
    for (const auto& [width, lowered] : {std::pair{450, true}, std::pair{500, false}}) {
        SCOPED_TRACE(width);
        // Set before BuildHud so that the new HUD meets this window shape from its first frame.
        engine::Camera::SetScreenSize(width, 1000);
        BuildHud();
        UIManager& fresh = *UIManager::Instance();
        const auto& rect = *fresh.references.Game->GetComponent<engine::RectTransform>();
        // The top edge relative to its anchor, whatever the pivot: an anchored y of -40 with a
        // size delta of -80 and a pivot of 0.5 gives -40 - 40 = -80.
        const float top = rect.anchoredPosition.y + rect.sizeDelta.y * (1 - rect.pivot.y);
        EXPECT_EQ(top == -80.0f, lowered);
        const auto& scaler = *fresh.references.Canvas->gameObject().GetComponent<engine::CanvasScaler>();
        EXPECT_EQ(scaler.matchWidthOrHeight == 0, lowered);
        // Makes room for the next pass's UIManager. The frame after it lets the destruction
        // finish, and fresh must not be used past that point.
        fresh.gameObject().Destroy();
        Run(1);
    }
}

} // namespace
} // namespace game::test
