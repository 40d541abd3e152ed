// Taps through the headless UI path: which graphic a tap lands on, and which controls it works.

#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Toggle.h"

namespace engine::test {
namespace {

class UIInputTest : public ::testing::Test {
protected:
    UIInputTest() : world(Vec2{400, 800}) {}

    Button& MakeButton(Component& parent, Rect r, int& clicks)
    {
        Image& img = world.MakeImage(parent, r);
        Button& b = img.gameObject().AddComponent<Button>();
        b.onClick += [&clicks] { ++clicks; };
        return b;
    }
    bool Tap(Vec2 p)
    {
        world.ui.FeedPointer({PointerPhase::Down, p});
        return world.ui.FeedPointer({PointerPhase::Up, p});
    }

    UITestScene world;
};

TEST(UIInput, CanvasGroupsDecideWhetherATapReachesTheButtonBelow)
{
    struct Case {
        const char* name;
        bool overlayBlocks;      // the group on an image drawn over the button
        bool buttonInteractable; // the group around the button
        int clicks;
    } cases[] = {
        {"overlay blocks", true, true, 0},
        {"overlay lets taps through", false, true, 1},
        {"button group not interactable", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UITestScene w(Vec2{400, 800});
        Canvas& canvas = w.MakeCanvas();
        GameObject& panel = w.MakeNode(canvas, Rect(0, 0, 400, 800), "panel");
        CanvasGroup& buttonGroup = panel.AddComponent<CanvasGroup>();
        buttonGroup.interactable = c.buttonInteractable;
        int clicks = 0;
        Image& img = w.MakeImage(*panel.GetComponent<RectTransform>(), Rect(100, 100, 200, 100));
        img.gameObject().AddComponent<Button>().onClick += [&clicks] { ++clicks; };
        Image& overlay = w.MakeImage(canvas, Rect(0, 0, 400, 400), Color(0, 0, 0, 0.5f));
        overlay.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = c.overlayBlocks;

        w.ui.FeedPointer({PointerPhase::Down, {150, 150}});
        EXPECT_TRUE(w.ui.FeedPointer({PointerPhase::Up, {150, 150}})); // something took the tap every time
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(w.ui.Raycast({150, 150}), c.overlayBlocks ? static_cast<Graphic*>(&overlay) : &img);
    }
}

TEST_F(UIInputTest, TheTopmostTargetTakesTheTapBySortOrderThenSiblingOrder)
{
    Canvas& high = world.MakeCanvas(5); // enabled first, drawn last
    Canvas& low = world.MakeCanvas(0);
    int lowClicks = 0, highClicks = 0, laterClicks = 0;
    MakeButton(low, Rect(0, 0, 200, 200), lowClicks);
    MakeButton(high, Rect(0, 0, 100, 100), highClicks);
    MakeButton(low, Rect(0, 0, 150, 150), laterClicks); // a later sibling on the lower canvas

    Tap({50, 50});
    Tap({120, 120});
    Tap({180, 180});
    EXPECT_EQ(highClicks, 1);
    EXPECT_EQ(laterClicks, 1);
    EXPECT_EQ(lowClicks, 1);

    // Targets that do not take taps let them through.
    world.ui.Raycast({50, 50})->raycastTarget = false;
    Tap({50, 50});
    EXPECT_EQ(laterClicks, 2);
    // A disabled canvas takes its subtree out.
    high.SetEnabled(false);
    low.SetEnabled(false);
    EXPECT_FALSE(Tap({50, 50}));
}

TEST_F(UIInputTest, AButtonClicksOncePerTapThatStartsAndEndsOnIt)
{
    Canvas& canvas = world.MakeCanvas();
    int clicks = 0;
    Button& button = MakeButton(canvas, Rect(100, 100, 100, 100), clicks);
    const Vec2 on{150, 150}, off{350, 700};

    Tap(on);
    EXPECT_EQ(clicks, 1);
    world.ui.FeedPointer({PointerPhase::Up, on}); // a stray release is not a tap
    EXPECT_EQ(clicks, 1);

    world.ui.FeedPointer({PointerPhase::Down, on});
    EXPECT_TRUE(button.IsPressed());
    world.ui.FeedPointer({PointerPhase::Move, off});
    EXPECT_FALSE(button.IsPressed());
    world.ui.FeedPointer({PointerPhase::Up, off}); // dragged off: cancelled
    world.ui.FeedPointer({PointerPhase::Down, off});
    world.ui.FeedPointer({PointerPhase::Up, on}); // started elsewhere
    EXPECT_EQ(clicks, 1);

    world.ui.FeedPointer({PointerPhase::Down, on});
    world.ui.FeedPointer({PointerPhase::Move, off});
    world.ui.FeedPointer({PointerPhase::Move, on});
    world.ui.FeedPointer({PointerPhase::Up, on}); // dragged back on
    EXPECT_EQ(clicks, 2);

    button.interactable = false;
    Tap(on);
    EXPECT_EQ(clicks, 2);
    world.ui.Render(); // the null renderer still lays out and tints
    EXPECT_EQ(button.gameObject().GetComponent<Image>()->tint(), button.colors.disabledColor);
}

TEST_F(UIInputTest, AToggleFlipsOnTapAndShowsItsCheckmarkOnlyWhenOn)
{
    Canvas& canvas = world.MakeCanvas();
    Image& box = world.MakeImage(canvas, Rect(0, 0, 100, 100));
    Image& check = world.MakeImage(*box.gameObject().GetComponent<RectTransform>(), Rect(10, 10, 20, 20));
    check.raycastTarget = false;
    Toggle& toggle = box.gameObject().AddComponent<Toggle>();
    toggle.graphic = &check;
    std::vector<bool> seen;
    toggle.onValueChanged += [&](bool on) { seen.push_back(on); };

    Tap({50, 50});
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(check.enabled());
    Tap({50, 50});
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_FALSE(check.enabled());
}

TEST_F(UIInputTest, ScalerAnchorsAndMasksPlaceWhatTapsCanHit)
{
    // 1080 x 1920 authored, shown on 400 x 800 matching height: 800 / 1920 screen pixels per unit.
    world.ui.SetScreenSize({400, 800});
    Canvas& canvas = world.MakeCanvas();
    CanvasScaler& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 800.0f / 1920.0f);

    // Bottom-right corner, 240 x 480 units in from the edges, scaled x2 about its pivot.
    GameObject& go = world.scene().CreateGameObject("corner", &canvas.transform());
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 0};
    rt.sizeDelta = {240, 480};
    rt.scale = {2, 2};
    Vec2 corners[4];
    rt.GetScreenCorners(corners);
    EXPECT_NEAR(corners[0].x, 400 - 200, 1e-3); // 480 units wide at 5/12 px per unit
    EXPECT_NEAR(corners[0].y, 800, 1e-3);
    EXPECT_NEAR(corners[2].x, 400, 1e-3);
    EXPECT_NEAR(corners[2].y, 800 - 400, 1e-3);

    // A mask over the top half of the corner rect hides the lower half of its child from taps.
    go.AddComponent<RectMask>();
    rt.scale = {1, 1};
    GameObject& child = world.scene().CreateGameObject("child", &go.transform());
    child.AddComponent<RectTransform>().sizeDelta = {240, 960}; // centred, twice as tall as the mask
    child.AddComponent<Image>();
    EXPECT_NE(world.ui.Raycast({350, 700}), nullptr);
    EXPECT_EQ(world.ui.Raycast({350, 550}), nullptr); // above the mask's top edge at 600
}

TEST_F(UIInputTest, InstalledUiTakesTapsFromInputAndKeepsThemFromSteering)
{
    Input::Reset();
    world.ui.Install(world.engine);
    Canvas& canvas = world.MakeCanvas();
    int clicks = 0;
    MakeButton(canvas, Rect(0, 0, 100, 100), clicks);
    auto frame = [&](PointerPhase phase, Vec2 p) {
        Input::BeginFrame(); // what the window's input hook does before the UI's
        Input::FeedPointer(phase, p);
        Input::EndFrame();
        world.engine.Step();
    };

    frame(PointerPhase::Down, {50, 50});
    EXPECT_FALSE(Input::Joystick().active);
    frame(PointerPhase::Up, {50, 50});
    EXPECT_EQ(clicks, 1);

    frame(PointerPhase::Down, {300, 600}); // off the UI: the joystick steers
    EXPECT_TRUE(Input::Joystick().active);
    frame(PointerPhase::Up, {300, 600});
    EXPECT_EQ(clicks, 1);
    Input::Reset();
}

} // namespace
} // namespace engine::test
