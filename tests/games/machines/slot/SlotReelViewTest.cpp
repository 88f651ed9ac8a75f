// The 3D reels drawn headless with the generated strips: after the motion settles on drawn stops, each
// reel's centre row shows the picture of its stop, the strips show at full brightness, and a fast reel shows
// its blurred strip.
#include "games/machines/slot/SlotReelView.h"

#include "tests/games/machines/slot/SlotTestKit.h"

#include <cmath>
#include <gtest/gtest.h>

namespace korvella::testing
{
namespace
{

// The view's columns of each reel's centre (reel 1 on the left) and the centre row's band.
constexpr std::array<int, kSlotReels> kReelColumns {45, 122, 199};
constexpr int kBandHalfWidth = 26;
constexpr int kBandHalfHeight = 11;

platform::Bitmap32 ReadOrThrow(std::string_view entry)
{
    platform::DecodeResult picture = SlotArchivePicture(entry);
    if (!picture)
        throw std::runtime_error(picture.ErrorMessage());
    return std::move(picture).Value();
}

TSlotReelView MakeView()
{
    return TSlotReelView(ReadOrThrow);
}

// The reels settled on these stops.
TReelMotion Settled(const TSlotStops& stops)
{
    TSeededRandom random(5);
    TReelMotion motion;
    motion.Start(stops, random);
    for (int step = 0; step < 3000 && motion.Spinning(); ++step)
        motion.Step();
    EXPECT_FALSE(motion.Spinning());
    return motion;
}

struct TRgb8 {
    double R = 0, G = 0, B = 0;
};

TRgb8 Colour(std::uint16_t pixel)
{
    return {((pixel >> 11) & 31) * 255.0 / 31, ((pixel >> 5) & 63) * 255.0 / 63, (pixel & 31) * 255.0 / 31};
}

// The centre band of one reel, pixel by pixel.
std::vector<TRgb8> Band(const platform::Surface& picture, int reel)
{
    std::vector<TRgb8> band;
    const int cx = kReelColumns[static_cast<std::size_t>(reel)];
    const int cy = kReelViewHeight / 2;
    for (int y = cy - kBandHalfHeight; y <= cy + kBandHalfHeight; ++y)
        for (int x = cx - kBandHalfWidth; x <= cx + kBandHalfWidth; ++x)
            band.push_back(Colour(picture.Pixel(x, y)));
    return band;
}

double Distance(const std::vector<TRgb8>& a, const std::vector<TRgb8>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i].R - b[i].R) + std::abs(a[i].G - b[i].G) + std::abs(a[i].B - b[i].B);
    return sum / static_cast<double>(a.size());
}

// Each symbol's centre band per reel, from the first stop that shows it.
using TReferences = std::array<std::array<std::vector<TRgb8>, kSlotSymbols + 1>, kSlotReels>;
TReferences References(TSlotReelView& view)
{
    TReferences references;
    for (int symbol = 0; symbol <= kSlotSymbols; ++symbol) {
        TSlotStops stops {};
        for (int reel = 0; reel < kSlotReels; ++reel)
            for (int position = kReelPositions; position >= 1; --position)
                if (StripSymbol(reel, position) == symbol)
                    stops[static_cast<std::size_t>(reel)] = position;
        view.Show(Settled(stops));
        for (int reel = 0; reel < kSlotReels; ++reel)
            references[static_cast<std::size_t>(reel)][static_cast<std::size_t>(symbol)]
                = Band(view.Picture(), reel);
    }
    return references;
}

TEST(SlotReelViewTest, SettledReelsShowTheSymbolsOfTheirStops)
{
    TSlotReelView view = MakeView();
    view.SetupSlotScene(TReelMotion {});
    ASSERT_TRUE(view.Built());
    const TReferences references = References(view);
    // The pictures differ from one another where they show.
    for (int reel = 0; reel < kSlotReels; ++reel)
        for (int a = 0; a <= kSlotSymbols; ++a)
            for (int b = a + 1; b <= kSlotSymbols; ++b)
                EXPECT_GT(Distance(references[static_cast<std::size_t>(reel)][static_cast<std::size_t>(a)],
                              references[static_cast<std::size_t>(reel)][static_cast<std::size_t>(b)]),
                    12.0)
                    << "reel " << reel + 1 << " symbols " << a << " and " << b;
    TSeededRandom random(99);
    for (int spin = 0; spin < 12; ++spin) {
        const TSlotStops stops = UniformSlotStops(random);
        view.Show(Settled(stops));
        for (int reel = 0; reel < kSlotReels; ++reel) {
            const auto r = static_cast<std::size_t>(reel);
            const std::vector<TRgb8> band = Band(view.Picture(), reel);
            const int shown = StripSymbol(reel, stops[r]);
            int nearest = 0;
            for (int symbol = 1; symbol <= kSlotSymbols; ++symbol)
                if (Distance(band, references[r][static_cast<std::size_t>(symbol)])
                    < Distance(band, references[r][static_cast<std::size_t>(nearest)]))
                    nearest = symbol;
            EXPECT_EQ(nearest, shown) << "reel " << reel + 1 << " at stop " << stops[r];
            EXPECT_LT(Distance(band, references[r][static_cast<std::size_t>(shown)]), 6.0);
        }
    }
}

// The strips are lit from within: a blank's ivory shows bright, not at the few percent the reflection alone
// would give.
TEST(SlotReelViewTest, StripsShowAtFullBrightness)
{
    TSlotReelView view = MakeView();
    view.SetupSlotScene(Settled({2, 2, 2}));
    for (int reel = 0; reel < kSlotReels; ++reel) {
        double light = 0;
        const std::vector<TRgb8> band = Band(view.Picture(), reel);
        for (const TRgb8& pixel : band)
            light += (pixel.R + pixel.G + pixel.B) / 3;
        EXPECT_GT(light / static_cast<double>(band.size()), 170.0) << "reel " << reel + 1;
    }
}

TEST(SlotReelViewTest, FastReelsShowTheirBlurredStrips)
{
    TSlotReelView view = MakeView();
    // At rest on the sevens, the sharp strip's edges show.
    view.SetupSlotScene(Settled({13, 11, 15}));
    const std::vector<TRgb8> slow = Band(view.Picture(), 1);
    TSeededRandom random(3);
    TReelMotion motion;
    motion.Start({1, 1, 1}, random);
    for (int step = 0; step < 60; ++step)
        motion.Step();
    ASSERT_TRUE(motion.Reel(1).Blurred());
    view.Show(motion);
    // A blurred band is smooth: neighbouring pixels along the turn hardly differ.
    const std::vector<TRgb8> fast = Band(view.Picture(), 1);
    const auto roughness = [](const std::vector<TRgb8>& band) {
        const int width = 2 * kBandHalfWidth + 1;
        double sum = 0;
        for (std::size_t i = static_cast<std::size_t>(width); i < band.size(); ++i)
            sum += std::abs(band[i].R - band[i - static_cast<std::size_t>(width)].R);
        return sum;
    };
    EXPECT_LT(roughness(fast), roughness(slow));
}

// Entering draws the reels at once: a strip that cannot be read fails the entry with its error instead of
// leaving the window waiting for a first picture, and the next entry builds the scene.
TEST(SlotReelViewTest, AStripThatCannotBeReadFailsTheEntryUntilItCan)
{
    bool missing = true;
    TSlotReelView view([&missing](std::string_view entry) {
        if (missing && entry == "pix\\slot\\roll2m.jpg")
            throw std::runtime_error("pix\\slot\\roll2m.jpg: no such entry");
        return ReadOrThrow(entry);
    });
    TReelMotion motion;
    motion.Reset();
    EXPECT_THROW(view.SetupSlotScene(motion), std::runtime_error);
    EXPECT_FALSE(view.Built());
    EXPECT_TRUE(view.Picture().Empty());
    missing = false;
    view.SetupSlotScene(motion);
    EXPECT_TRUE(view.Built());
    ASSERT_EQ(view.Picture().Width(), kReelViewWidth);
    ASSERT_EQ(view.Picture().Height(), kReelViewHeight);
    EXPECT_GT(Band(view.Picture(), 1).front().R, 0.0);
}

} // namespace
} // namespace korvella::testing
