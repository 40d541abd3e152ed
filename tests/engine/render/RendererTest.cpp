/*
 * Checks the renderers from both ends: the GL one by reading pixels back from the offscreen
 * picture, the null one by its counts of visible, culled and batched objects. Many tests place
 * cameras and boxes, run one frame and compare the pixel at a projected world point with the
 * expected colour. Where both renderers can count, the null one goes first on every machine and
 * the GL one must agree when there is a context. The rest covers projection, the choice of main
 * camera, render textures and writing PNG files, including on a full disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTexture.h"
#include "tests/engine/core/DiskFull.h"

namespace engine::test {
namespace {

// Compares channel by channel and leaves alpha out; the tolerance takes up rounding and small
// differences between drivers.
bool Near(GraphicsContext::Pixel p, int r, int g, int b, int tolerance = 8)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

using Renderer = RenderFixture;

TEST_F(Renderer, BoxInFrontIsDrawnWhereTheCameraProjectsItAndTheRestIsClearColour)
{
    THRONG_NEED_GL();
    Camera& cam = MakeCamera({0, 0, -5});
    MakeBox({0, 0, 0}, Color(1, 0, 0));
    Frame();

    EXPECT_TRUE(Near(PixelAtWorld(cam, {0, 0, 0}), 255, 0, 0));
    // Two opposite corners, where the box does not reach, still show the blue clear colour.
    EXPECT_TRUE(Near(context->ReadPixel(0, 0), 0, 0, 255));
    EXPECT_TRUE(Near(context->ReadPixel(kWidth - 1, kHeight - 1), 0, 0, 255));
    EXPECT_EQ(system->stats().visible, 1);
    EXPECT_EQ(system->stats().batches, 1);
}

TEST_F(Renderer, ObjectOnPlusXAppearsRightOfCentreAndAboveOnPlusY)
{
    THRONG_NEED_GL();
    Camera& cam = MakeCamera({0, 0, -10});
    MakeBox({3, 0, 0}, Color(1, 0, 0));
    MakeBox({0, 3, 0}, Color(0, 1, 0));
    Frame();

    Vec3 right = cam.WorldToScreenPoint({3, 0, 0});
    Vec3 up = cam.WorldToScreenPoint({0, 3, 0});
    // Ten pixels past the middle, so that a rounding error cannot pass for the right direction.
    EXPECT_GT(right.x, kWidth / 2.0f + 10);
    EXPECT_GT(up.y, kHeight / 2.0f + 10);
    // Read the picture itself: red only in the right half, green only in the top half.
    auto px = context->ReadPixels();
    int redLeft = 0, redRight = 0, greenTop = 0, greenBottom = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Four bytes a pixel, rows from the top: pixel (x, y) starts at (y * 160 + x) * 4.
            const uint8_t* p = &px[static_cast<size_t>((y * kWidth + x) * 4)];
            // The wide limits count plain red and green only. The blue background has neither and
            // falls through both tests.
            if (p[0] > 200 && p[1] < 50)
                (x < kWidth / 2 ? redLeft : redRight)++;
            if (p[1] > 200 && p[0] < 50)
                (y < kHeight / 2 ? greenTop : greenBottom)++;
        }
    // One stray pixel in the wrong half means a mirrored picture, while the other side needs over
    // 20 so that an empty picture cannot pass.
    EXPECT_EQ(redLeft, 0);
    EXPECT_GT(redRight, 20);
    EXPECT_EQ(greenBottom, 0);
    EXPECT_GT(greenTop, 20);
}

TEST_F(Renderer, LitFacesAreShadedAndTheFrontFacesSurviveCulling)
{
    THRONG_NEED_GL();
    // Looking down at a lit cube from above and in front: the top and the front face must both be drawn
    // (back-face culling keeps the right side) and differ in brightness.
    Camera& cam = MakeCamera({0, 4, -4}, Quat::AngleAxis(45, Vec3::Right()));
    MeshRenderer& box = MakeBox({0, 0, 0}, Color(1, 1, 1));
    // MakeBox makes unlit materials; shading has to be turned on again for the faces to differ.
    box.material->unlit = false;
    Frame();
    // The cube reaches 0.5 from its centre, so this point lies on the top face (y = 0.5) and the
    // next one on the front face (z = -0.5).
    GraphicsContext::Pixel top = PixelAtWorld(cam, {0, 0.5f, 0.1f});
    GraphicsContext::Pixel front = PixelAtWorld(cam, {0, -0.1f, -0.5f});
    // A face removed by culling would leave the blue background here.
    EXPECT_FALSE(Near(top, 0, 0, 255, 30));
    EXPECT_FALSE(Near(front, 0, 0, 255, 30));
    EXPECT_NE(top.r, front.r);
}

// There is no skip here, so the null renderer's half runs on machines without OpenGL too.
TEST_F(Renderer, FrustumCullingCountsTheSameInTheNullAndTheGLRenderer)
{
    MakeCamera({0, 0, 0});
    MakeBox({0, 0, 10}, Color(1, 0, 0));   // in front
    MakeBox({0, 0, -10}, Color(1, 0, 0));  // behind the camera
    MakeBox({500, 0, 10}, Color(1, 0, 0)); // far off to the side
    MakeBox({0, 0, 5000}, Color(1, 0, 0)); // beyond the far plane
    // At z = 12 it is in plain view, so the layer alone can keep it out.
    MeshRenderer& hidden = MakeBox({0, 0, 12}, Color(1, 0, 0));
    hidden.gameObject().layer = 5;
    // All layers but number 5.
    Camera::main()->cullingMask = ~(1u << 5);

    NullRenderer null;
    null.RenderFrame();
    EXPECT_EQ(null.stats().renderers, 5);
    EXPECT_EQ(null.stats().visible, 1);
    // Of five renderers one is visible; behind, beside, too far and on a masked layer all count as
    // culled, and the two numbers add up to five.
    EXPECT_EQ(null.stats().culled, 4);
    if (system) {
        Frame();
        EXPECT_EQ(system->stats().visible, 1);
        EXPECT_EQ(system->stats().culled, 4);
    }
}

TEST_F(Renderer, InstancesOfOneMeshAndMaterialShareABatch)
{
    MakeCamera({0, 10, -30}, Quat::AngleAxis(20, Vec3::Right()));
    auto mat = std::make_shared<Material>(Color(1, 1, 1));
    auto other = std::make_shared<Material>(Color(1, 0, 1));
    for (int i = 0; i < 50; ++i) {
        GameObject& go = scene->CreateGameObject("Box");
        // Ten columns by five rows: box 23 stands at x = 3 - 5 = -2 and z = 2.
        go.transform().SetLocalPosition({static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10)});
        // The first 40 boxes share one material and the last 10 the other.
        auto& r = go.AddComponent<MeshRenderer>(MeshLibrary::Get("cube"), i < 40 ? mat : other);
        r.tint = Color(0.1f * static_cast<float>(i % 10), 1, 1); // tints never split a batch
        r.blobShadow = i == 0;
    }
    NullRenderer null;
    null.RenderFrame();
    EXPECT_EQ(null.stats().visible, 50);
    EXPECT_EQ(null.stats().shadows, 1);
    EXPECT_EQ(null.stats().batches, 3); // two materials + the shadow discs
    // The 50 boxes and the one shadow disc.
    EXPECT_EQ(null.stats().instances, 51);
}

// A person a few pixels tall is drawn with the low-detail stand-in and no shadow; a near one in full, baked
// frame and shadow included. The threshold is in screen pixels, so the same person switches with the window.
TEST_F(Renderer, DistantPeopleAreDrawnWithTheLowDetailStandIn)
{
    Camera::SetScreenSize(kWidth, kHeight); // the null renderer's screen, as the GL one's
    MakeCamera({0, 3, -10}, Quat::AngleAxis(10, Vec3::Right()));
    auto mat = std::make_shared<Material>(Color(1, 0, 0));
    mat->unlit = true;
    // All people share the one material, so batches can only differ by mesh or by shadow.
    auto person = [&](Vec3 at) -> MeshRenderer& {
        GameObject& go = scene->CreateGameObject("Person");
        go.transform().SetLocalPosition(at);
        auto& r = go.AddComponent<MeshRenderer>(MeshLibrary::Get("person"), mat);
        r.blobShadow = true;
        return r;
    };
    ASSERT_TRUE(MeshLibrary::Get("person")->lowDetail);
    person({0, 0, 0});  // about 18 pixels tall on the fixture's 120 rows: full detail...
    person({0, 0, 40}); // ...and this one under 4
    // The settings are shared by the whole process, so the value is put back below for the tests
    // that follow. Only EXPECTs stand in between, as an ASSERT would return early and leave the
    // changed value behind.
    const float saved = RenderSettings::Current().lowDetailBelowPixels;
    NullRenderer null;
    null.RenderFrame();
    EXPECT_EQ(null.stats().visible, 2);
    EXPECT_EQ(null.stats().lowDetail, 1);
    EXPECT_EQ(null.stats().shadows, 1) << "the stand-in casts none";
    EXPECT_EQ(null.stats().batches, 3);

    RenderSettings::Current().lowDetailBelowPixels = 0; // off: everyone in full
    null.RenderFrame();
    EXPECT_EQ(null.stats().lowDetail, 0);
    EXPECT_EQ(null.stats().shadows, 2);
    RenderSettings::Current().lowDetailBelowPixels = 1000; // everyone small
    null.RenderFrame();
    EXPECT_EQ(null.stats().lowDetail, 2);
    RenderSettings::Current().lowDetailBelowPixels = saved;

    if (system) { // and the stand-in is drawn where the person stands
        Frame();
        // With the old threshold back, the GL renderer makes the same choice as the null one did
        // at first.
        EXPECT_EQ(system->stats().lowDetail, 1);
        Camera& cam = *Camera::main();
        EXPECT_TRUE(Near(PixelAtWorld(cam, {0, 0.7f, 40}), 255, 0, 0, 40));
        EXPECT_TRUE(Near(PixelAtWorld(cam, {0, 1.1f, 0}), 255, 0, 0, 40));
    }
}

TEST_F(Renderer, WorldToScreenRoundTripsThroughACameraRig)
{
    // A rig turned about y, with the camera as a pitched child pulled back and up.
    GameObject& rig = scene->CreateGameObject("Rig");
    rig.transform().SetLocalPosition({5, 0, -3});
    rig.transform().SetLocalRotation(Quat::AngleAxis(37, Vec3::Up()));
    // The position is in the rig's own space: 20 up and 15 behind it, pitched down by 50 degrees
    // towards the rig's origin.
    Camera& cam = MakeCamera({0, 20, -15}, Quat::AngleAxis(50, Vec3::Right()), &rig.transform());

    // The rig's forward on the ground appears above the screen centre, its right to the right.
    Vec3 target = rig.transform().position();
    Vec3 centre = cam.WorldToScreenPoint(target);
    Vec3 ahead = cam.WorldToScreenPoint(target + rig.transform().forward() * 5);
    Vec3 right = cam.WorldToScreenPoint(target + rig.transform().right() * 5);
    EXPECT_GT(ahead.y, centre.y);
    // The camera has the same turn about y as the rig, so a point straight ahead of the rig stays
    // in the same column.
    EXPECT_NEAR(ahead.x, centre.x, 1.0f);
    EXPECT_GT(right.x, centre.x);

    for (Vec3 p : {Vec3{5, 0, -3}, Vec3{9, 0, 2}, Vec3{-1, 3, 7}, Vec3{4, -2, 0}}) {
        // The z of a screen point is its depth, and the way back needs it: x and y alone fix only
        // a ray.
        Vec3 s = cam.WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0);
        Vec3 back = cam.ScreenToWorldPoint(s);
        EXPECT_NEAR(Vec3::Distance(back, p), 0, 1e-3f);
        Ray ray = cam.ScreenPointToRay({s.x, s.y});
        // Finds the place on the ray nearest to p by projecting p onto it. A distance of almost
        // zero between the two means that the ray passes through p.
        Vec3 toP = p - ray.origin;
        float along = Vec3::Dot(toP, ray.direction);
        EXPECT_NEAR(Vec3::Distance(ray.GetPoint(along), p), 0, 1e-3f);
    }
    // A point behind the camera gives a negative z, which is how a caller can tell it from one in
    // view.
    EXPECT_LT(cam.WorldToScreenPoint(cam.transform().position() - cam.transform().forward()).z, 0);
}

TEST_F(Renderer, MainCameraIsTheTaggedOneElseTheFirstEnabled)
{
    // The fixture makes no camera of its own, so there is none yet.
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& a = scene->CreateGameObject("A");
    Camera& first = a.AddComponent<Camera>();
    GameObject& b = scene->CreateGameObject("B");
    Camera& second = b.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &first);
    // The tag is set after the camera was added and still counts, so the choice is made from the
    // present tags and not once when the camera is added.
    b.tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &second);
    // A tagged camera on an inactive object is passed over, and the first enabled one takes its
    // place again.
    b.SetActive(false);
    EXPECT_EQ(Camera::main(), &first);
}

TEST_F(Renderer, RenderTextureHoldsWhatItsCameraSaw)
{
    THRONG_NEED_GL();
    Camera& screen = MakeCamera({0, 0, -5});
    screen.clearColor = Color(0, 0, 0);
    GameObject& go = scene->CreateGameObject("Preview camera");
    // A hundred units to the side, so that the screen camera cannot see the box and the preview
    // camera sees nothing else.
    go.transform().SetLocalPosition({100, 0, -3});
    Camera& preview = go.AddComponent<Camera>();
    preview.clearColor = Color(0, 1, 0);
    preview.depth = -1;
    preview.targetTexture = std::make_shared<RenderTexture>(32, 32);
    MakeBox({100, 0, 0}, Color(1, 0, 0));
    Frame();

    // Zero would mean that no GL texture was made; rendering into it has to create one.
    ASSERT_NE(preview.targetTexture->textureId(), 0u);
    auto px = preview.targetTexture->ReadPixels();
    ASSERT_EQ(px.size(), 32u * 32u * 4u);
    // Pixel (16, 16), the middle of the 32 x 32 picture, at byte (16 * 32 + 16) * 4 = 2112.
    const uint8_t* centre = &px[(16 * 32 + 16) * 4];
    EXPECT_GT(centre[0], 240);
    EXPECT_LT(centre[1], 10);
    EXPECT_GT(px[1], 240);                                                   // corner: the preview's green clear
    EXPECT_TRUE(Near(context->ReadPixel(kWidth / 2, kHeight / 2), 0, 0, 0)); // the screen camera saw nothing
}

TEST_F(Renderer, BothRenderersCountWhatACameraDrewIntoItsTexture)
{
    // A model on a layer of its own, filmed by a camera that sees only that layer, beside a box it must leave out.
    MakeCamera({0, 0, -5});
    GameObject& go = scene->CreateGameObject("Model camera");
    go.transform().SetLocalPosition({100, 0, -3});
    Camera& model = go.AddComponent<Camera>();
    // Layer 6 and nothing else.
    model.cullingMask = 1u << 6;
    model.targetTexture = std::make_shared<RenderTexture>(32, 32);
    MakeBox({100, 0, 0}, Color(1, 0, 0)).gameObject().layer = 6;
    // Stays on the default layer but stands well inside this camera's view, so only the mask can
    // leave it out.
    MakeBox({100.5f, 0, 1}, Color(0, 1, 0));

    NullRenderer null;
    null.RenderFrame();
    // The count is kept in the texture, not in the renderer, so it goes on from 1 to 2 when the GL
    // renderer draws the same scene below.
    EXPECT_EQ(model.targetTexture->framesRendered(), 1);
    EXPECT_EQ(model.targetTexture->lastVisible(), 1);
    EXPECT_EQ(model.targetTexture->textureId(), 0u) << "no GL objects without a context";
    if (system) {
        Frame();
        EXPECT_EQ(model.targetTexture->framesRendered(), 2);
        EXPECT_EQ(model.targetTexture->lastVisible(), 1);
        EXPECT_NE(model.targetTexture->textureId(), 0u);
    }
}

TEST_F(Renderer, SeeThroughMaterialBlendsWithWhatIsBehind)
{
    THRONG_NEED_GL();
    Camera& cam = MakeCamera({0, 0, -5});
    cam.clearColor = Color(0, 0, 0);
    // Behind the glass as seen from z = -5, so the glass has to be blended over it.
    MakeBox({0, 0, 2}, Color(1, 0, 0));
    MeshRenderer& glass = MakeBox({0, 0, 0}, Color(1, 1, 1));
    glass.material = glass.material->TransparentVariant(0.5f);
    Frame();
    GraphicsContext::Pixel p = PixelAtWorld(cam, {0, 0, 0});
    // White at half strength over red: red stays at 0.5 * 255 + 0.5 * 255 = 255, while green is
    // 0.5 * 255 + 0, about 128.
    EXPECT_GT(p.r, 240);
    EXPECT_NEAR(p.g, 128, 12);
}

TEST_F(Renderer, ScreenshotOfTheNextFrameIsWrittenOnPresent)
{
    THRONG_NEED_GL();
    MakeCamera({0, 0, -5});
    MakeBox({0, 0, 0}, Color(1, 0, 0));
    auto path = std::filesystem::temp_directory_path() / "throng_render_screenshot_test.png";
    // A file left by an earlier run would otherwise satisfy the check that it exists.
    std::filesystem::remove(path);
    // Only a request: the frame has to be drawn after it, and the file is there once Present has
    // run.
    system->RequestScreenshot(path.string());
    Frame();
    context->Present();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);
    LogCapture log;
    // Saving into a folder that does not exist returns false and logs the path instead of
    // throwing.
    EXPECT_FALSE(context->SavePng("/nonexistent-dir/x.png"));
    EXPECT_TRUE(log.Contains("/nonexistent-dir/x.png"));
}

TEST(WritePng, AFullDiskLeavesNoHalfWrittenPicture)
{
    // The process id in the name keeps test runs going on at the same time from touching each
    // other's file.
    const auto path =
        std::filesystem::temp_directory_path() / ("throng_full_disk_" + std::to_string(::getpid()) + ".png");
    std::filesystem::remove(path);
    std::vector<uint8_t> noise(64 * 64 * 4);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13); // does not compress to almost nothing
    LogCapture log;
    {
        // In a scope of its own, so that writing works again for the second attempt below.
        DiskFull full(100);
        EXPECT_FALSE(WritePng(path.string(), 64, 64, noise));
    }
    EXPECT_TRUE(log.Contains(path.string()));
    // A failed write must also take away what it had already written, or a later reader would find
    // a broken picture.
    EXPECT_FALSE(std::filesystem::exists(path));
    // The same call with the same data now succeeds, so the failure above came from the disk and
    // not from the picture. Its size of over 100 bytes shows that it could not have fitted before.
    ASSERT_TRUE(WritePng(path.string(), 64, 64, noise));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);
}

} // namespace
} // namespace engine::test
