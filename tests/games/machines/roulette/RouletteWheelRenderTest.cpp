// The wheel drawn headless: at the end of every recorded spin, turned for several numbers, the
// ball shows in the view, inside the sector of the number drawn.
#include "WheelTestKit.h"
#include "games/machines/roulette/RouletteRules.h"
#include "games/machines/roulette/RouletteWheelModel.h"
#include "platform/core/PngFile.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using platform::gl::TurnAboutVertical;
using platform::gl::Vec3;

struct BallPixels {
    int Count = 0;
    float X = 0;
    float Y = 0;
};

// The pixels the ball changes: the picture with it against the same picture without it.
BallPixels Footprint(const platform::Surface& with, const platform::Surface& without)
{
    BallPixels ball;
    for (int y = 0; y < with.Height(); ++y)
        for (int x = 0; x < with.Width(); ++x)
            if (with.Pixel(x, y) != without.Pixel(x, y)) {
                ++ball.Count;
                ball.X += static_cast<float>(x) + 0.5f;
                ball.Y += static_cast<float>(y) + 0.5f;
            }
    if (ball.Count > 0) {
        ball.X /= static_cast<float>(ball.Count);
        ball.Y /= static_cast<float>(ball.Count);
    }
    return ball;
}

// Whether (x, y) lies inside the convex outline, corners taken in order.
bool Inside(const std::array<std::array<float, 2>, 4>& corners, float x, float y)
{
    int sign = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        const float cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
        const int side = cross > 0 ? 1 : -1;
        if (sign != 0 && side != sign)
            return false;
        sign = side;
    }
    return true;
}

void SaveShot(const platform::Surface& picture, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(KORVELLA_PREVIEW_DIR) / "roulettewheel";
    std::filesystem::create_directories(folder);
    platform::RgbImage image {picture.Width(), picture.Height(), {}};
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const platform::Color32 c = platform::FromRgb565(picture.Pixel(x, y));
            image.Pixels.insert(image.Pixels.end(),
                {static_cast<std::uint8_t>(platform::RedOf(c)),
                    static_cast<std::uint8_t>(platform::GreenOf(c)),
                    static_cast<std::uint8_t>(platform::BlueOf(c))});
        }
    std::string error;
    platform::WritePng((folder / (name + ".png")).string(), image, error);
}

struct WheelRender : ::testing::Test {
    std::vector<int> results;
    std::uint32_t now = 0;
    std::unique_ptr<TRouletteWheel> wheel;

    void SetUp() override
    {
        TWheelHost host = ArchiveWheelHost(&results);
        host.TestMode = [] { return false; };
        host.Now = [this] { return now; };
        wheel = std::make_unique<TRouletteWheel>(std::move(host));
        wheel->SetupRouletteScene();
    }

    // Runs a whole spin of `track` to `number` and leaves its last picture drawn.
    void Spin(int track, int number, int baseAngle)
    {
        wheel->SetTrackCounter(track == 1 ? kTrackCount : track - 1);
        wheel->LoadTrack();
        ASSERT_EQ(wheel->TrackCounter(), track);
        wheel->FixBaseAngle(baseAngle);
        wheel->StartWheelSpin(number);
        now += 60000; // long after: every frame is due at once
        wheel->StepWheel();
        ASSERT_FALSE(wheel->Spinning());
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.back(), number);
    }

    // The floor of a number's pocket as it shows in the view, the wheel turned as it stands.
    std::array<std::array<float, 2>, 4> PocketOutline(int number) const
    {
        const int position = WheelPosition(number);
        const double centre = wheel::PocketCentreAngle(position);
        const double half = wheel::kPocketDegrees / 2;
        const double height = wheel::kPocketFloorHeight + wheel::kBallRadius;
        const auto corner = [&](double r, double angle) {
            const double a = angle * M_PI / 180;
            const Vec3 local {static_cast<float>(r * std::cos(a)), static_cast<float>(height),
                static_cast<float>(-r * std::sin(a))};
            return wheel->ViewPoint(TurnAboutVertical(local, wheel->WheelTurn()));
        };
        return {corner(wheel::kPocketsInner, centre - half), corner(wheel::kNumbersInner, centre - half),
            corner(wheel::kNumbersInner, centre + half), corner(wheel::kPocketsInner, centre + half)};
    }
};

TEST_F(WheelRender, EverySpinShowsTheBallInTheDrawnNumbersPocket)
{
    const int numbers[] = {0, 17, 32, 5};
    for (int track = 1; track <= kTrackCount; ++track) {
        for (int k = 0; k < 2; ++k) {
            const int number
                = k == 0 ? kTrackPockets[static_cast<std::size_t>(track - 1)] : numbers[(track + k) % 4];
            const int baseAngle = 45 * ((track * 3 + k) % 8);
            SCOPED_TRACE("track " + std::to_string(track) + ", number " + std::to_string(number) + ", d "
                + std::to_string(baseAngle));
            Spin(track, number, baseAngle);
            const platform::Surface with = wheel->Picture();
            wheel->HideBall();
            wheel->Render();
            const BallPixels ball = Footprint(with, wheel->Picture());
            SaveShot(with, "spin-t" + std::to_string(track) + "-n" + std::to_string(number));
            EXPECT_GE(ball.Count, 12) << "the ball is hidden";
            EXPECT_LE(ball.Count, 120) << "more than the ball changed";
            EXPECT_TRUE(Inside(PocketOutline(number), ball.X, ball.Y)) << ball.X << ", " << ball.Y;
            const int neighbour = kWheelOrder[static_cast<std::size_t>((WheelPosition(number) + 1) % 37)];
            EXPECT_FALSE(Inside(PocketOutline(neighbour), ball.X, ball.Y));
        }
    }
}

TEST_F(WheelRender, TheWheelFillsTheViewOverTheTablesCorner)
{
    const platform::Surface& picture = wheel->Picture();
    SaveShot(picture, "entry");
    // The wheel's centre (the cone and centre piece), and the table's felt beside it.
    const auto centre = wheel->ViewPoint({0, 2, 0});
    EXPECT_NEAR(centre[0], 108, 20);
    EXPECT_NEAR(centre[1], 128, 30);
    const platform::Color32 corner = platform::FromRgb565(picture.Pixel(4, 250)); // felt below the wheel
    EXPECT_GT(platform::GreenOf(corner), platform::RedOf(corner) + 20);
    // The rim reaches close to the view's left edge and the turned number ring shows colours.
    const auto rimLeft = wheel->ViewPoint({-14, 2.2f, 0});
    const auto rimRight = wheel->ViewPoint({14, 2.2f, 0});
    EXPECT_LT(rimLeft[0], 40);
    EXPECT_GT(rimRight[0], 170);
    EXPECT_FALSE(wheel->BallShown());
}

} // namespace
} // namespace korvella
