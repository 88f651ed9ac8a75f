#include "platform/gl/SceneViewer.h"

#include "platform/gl/GlContext.h"

#include <gtest/gtest.h>

namespace korvella::platform::gl
{
namespace
{

Bitmap32 Filled(int w, int h, Color32 colour)
{
    Bitmap32 picture(w, h);
    picture.Clear(colour);
    return picture;
}

int Red(std::uint16_t p)
{
    return RedOf(FromRgb565(p));
}
int Green(std::uint16_t p)
{
    return GreenOf(FromRgb565(p));
}
int Blue(std::uint16_t p)
{
    return BlueOf(FromRgb565(p));
}

// A lit red ball in front of the camera, on a dark blue background.
struct BallScene : ::testing::Test {
    Scene scene;
    SphereNode* ball = nullptr;

    void SetUp() override
    {
        scene.Background = {0, 0, 0.5f, 1};
        scene.View.Position = {0, 0, 10};
        scene.Light.Position = {0, 0, 20};
        ball = &scene.Root.Add<SphereNode>();
        ball->Radius = 1;
        ball->Surface.Ambient = {0.2f, 0, 0, 1};
        ball->Surface.Diffuse = {0.9f, 0, 0, 1};
    }
};

TEST_F(BallScene, DrawsTheLitBallOverTheBackground)
{
    SceneViewer viewer(64, 48);
    viewer.Render(scene);
    const Surface& image = viewer.Image();
    const std::uint16_t centre = image.Pixel(32, 24);
    EXPECT_GT(Red(centre), 150);
    EXPECT_LT(Green(centre), 30);
    const std::uint16_t corner = image.Pixel(1, 1);
    EXPECT_LT(Red(corner), 10);
    EXPECT_NEAR(Blue(corner), 128, 8);
}

TEST_F(BallScene, PlacementMovesTheBallAndHidingRemovesIt)
{
    SceneViewer viewer(64, 64);
    // 7.2 units across 64 pixels at distance 10: 2.5 units up and right is 22 pixels each way.
    ball->Position = {2.5f, 2.5f, 0};
    viewer.Render(scene);
    EXPECT_GT(Red(viewer.Image().Pixel(32 + 22, 32 - 22)), 100);
    EXPECT_LT(Red(viewer.Image().Pixel(32, 32)), 10);
    ball->Visible = false;
    viewer.Render(scene);
    EXPECT_LT(Red(viewer.Image().Pixel(32 + 22, 32 - 22)), 10);
}

TEST_F(BallScene, SpritesLieBehindOrInFrontAndBlackCanBeTransparent)
{
    SceneViewer viewer(64, 64, 4);
    Bitmap32 halves = Filled(8, 8, MakeColor32(0, 255, 0));
    halves.FillRect({0, 0, 8, 4}, kOpaqueBlack); // top half black
    scene.AddSprite(
        {Texture::FromBitmap(Filled(4, 4, MakeColor32(255, 255, 255))), 32, 32, 64, 64, SpriteLayer::Behind});
    scene.AddSprite(
        {Texture::FromBitmap(halves, TextureAlpha::BlackTransparent), 8, 8, 16, 16, SpriteLayer::InFront});
    viewer.Render(scene);
    const Surface& image = viewer.Image();
    EXPECT_GT(Red(image.Pixel(32, 32)), 150); // the ball covers the backdrop
    EXPECT_LT(Green(image.Pixel(32, 32)), 60);
    EXPECT_GT(Blue(image.Pixel(60, 60)), 240); // white backdrop where the ball is not
    EXPECT_GT(Green(image.Pixel(8, 12)), 240); // the sprite's green half, at the top left
    EXPECT_LT(Red(image.Pixel(8, 12)), 10);
    EXPECT_GT(Red(image.Pixel(8, 3)), 240); // its black half lets the white through
}

TEST_F(BallScene, ComposesThePictureAtItsPlace)
{
    SceneViewer viewer(32, 32);
    viewer.Render(scene);
    Surface back(100, 80);
    back.Fill(ToRgb565(0, 255, 0));
    viewer.ComposeInto(back, 50, 40);
    EXPECT_EQ(back.Pixel(49, 40), ToRgb565(0, 255, 0));
    EXPECT_EQ(back.Pixel(50 + 16, 40 + 16), viewer.Image().Pixel(16, 16));
    EXPECT_GT(Red(back.Pixel(50 + 16, 40 + 16)), 150);
    viewer.ComposeInto(back, 80, 60); // clipped at the surface's edge
    EXPECT_EQ(back.Pixel(99, 79), viewer.Image().Pixel(19, 19));
    EXPECT_EQ(back.Pixel(79, 75), ToRgb565(0, 255, 0));
}

TEST(SceneViewerTest, ACylinderRolledOntoItsSideLiesAcrossTheView)
{
    Scene scene;
    scene.View.Position = {0, 0, 10};
    scene.Light.Position = {0, 0, 20};
    auto& reel = scene.Root.Add<CylinderNode>();
    reel.Radius = 1;
    reel.Height = 5;
    reel.Slices = 24;
    reel.Surface.Ambient = {0.2f, 0, 0, 1};
    reel.Surface.Diffuse = {0.9f, 0, 0, 1};
    SceneViewer viewer(64, 64);
    viewer.Render(scene);
    // Upright: 5 units tall, 2 wide (7.2 units across the view at distance 10).
    EXPECT_GT(Red(viewer.Image().Pixel(32, 10)), 100);
    EXPECT_LT(Red(viewer.Image().Pixel(10, 32)), 10);
    reel.RollAngle = 90;
    viewer.Render(scene);
    EXPECT_GT(Red(viewer.Image().Pixel(10, 32)), 100);
    EXPECT_LT(Red(viewer.Image().Pixel(32, 10)), 10);
    // Its side is lit from the front, and it has no ends: seen along its axis it is a ring.
    reel.RollAngle = 0;
    reel.PitchAngle = 90;
    viewer.Render(scene);
    EXPECT_LT(Red(viewer.Image().Pixel(32, 32)), 10);
}

TEST(GlContextTest, OffersCubeMapsOrSaysWhatItIs)
{
    GlContext& context = GlContext::Instance();
    EXPECT_FALSE(context.Describe().empty());
    // Every desktop OpenGL since 1.3 has cube maps; the wheel falls back to sphere maps anyway.
    EXPECT_TRUE(context.HasExtension("GL_ARB_texture_cube_map"));
}

} // namespace
} // namespace korvella::platform::gl
