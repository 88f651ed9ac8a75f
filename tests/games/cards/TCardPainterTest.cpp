// Cards and chips drawn in perspective, checked against an independent model of the warp.
#include "games/cards/TCardPainter.h"

#include "SyntheticPictures.h"
#include "games/cards/CardGeometry.h"
#include "platform/video/Surface.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using platform::Bitmap32;
using platform::Surface;

// Serves the synthetic pictures through the lookup that Load calls. A name not in the map returns
// a failure that names the entry, and the test expects Load to report no error.
TCardPainter LoadedPainter()
{
    auto pictures = testing::SyntheticPictures();
    TCardPainter painter;
    const std::string error = painter.Load([&](std::string_view entry) -> platform::DecodeResult {
        const auto it = pictures.find(entry);
        if (it == pictures.end())
            return platform::DecodeResult::Failure(std::string(entry) + ": missing");
        // The stored bitmap is returned as a successful DecodeResult through implicit conversion.
        return it->second;
    });
    EXPECT_EQ(error, "");
    return painter;
}

// The plane-to-plane mapping taking the unit square's corners to four points, solved here
// from scratch (not through the video layer) so the test does not grade the code by itself.
struct THomography {
    // A row-major 3 x 3 matrix whose last entry is fixed at 1. A unit-square point (u, v) maps to
    // x = (m0 u + m1 v + m2) / (m6 u + m7 v + 1), and y likewise with m3 to m5.
    std::array<double, 9> M {};

    // Maps q[0] to (0, 0), q[1] to (1, 0), q[2] to (1, 1) and q[3] to (0, 1). For u = 1 and v = 0,
    // x = q1x (1 + g) / (1 + g) = q1x. When the quad is a parallelogram, sx and sy vanish and g =
    // h = 0, leaving an affine map.
    static THomography SquareTo(const std::array<std::array<double, 2>, 4>& q)
    {
        const double sx = q[0][0] - q[1][0] + q[2][0] - q[3][0];
        const double sy = q[0][1] - q[1][1] + q[2][1] - q[3][1];
        const double dx1 = q[1][0] - q[2][0];
        const double dx2 = q[3][0] - q[2][0];
        const double dy1 = q[1][1] - q[2][1];
        const double dy2 = q[3][1] - q[2][1];
        const double det = dx1 * dy2 - dx2 * dy1;
        const double g = (sx * dy2 - dx2 * sy) / det;
        const double h = (dx1 * sy - sx * dy1) / det;
        return {{q[1][0] - q[0][0] + g * q[1][0], q[3][0] - q[0][0] + h * q[3][0], q[0][0],
            q[1][1] - q[0][1] + g * q[1][1], q[3][1] - q[0][1] + h * q[3][1], q[0][1], g, h, 1}};
    }

    // Screen point -> unit square point, by inverting the 3x3 matrix.
    std::array<double, 2> Unmap(double x, double y) const
    {
        const auto& m = M;
        // The adjugate is used without dividing by the determinant, because the division by w
        // below cancels any common scale.
        const std::array<double, 9> inv {m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8],
            m[1] * m[5] - m[2] * m[4], m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6],
            m[2] * m[3] - m[0] * m[5], m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7],
            m[0] * m[4] - m[1] * m[3]};
        const double w = inv[6] * x + inv[7] * y + inv[8];
        return {(inv[0] * x + inv[1] * y + inv[2]) / w, (inv[3] * x + inv[4] * y + inv[5]) / w};
    }
};

// Pixel counts split by whether the model puts them well inside or well outside the face, each
// with the number that disagree.
struct TCompare {
    int Inside = 0;
    int InsideWrong = 0;
    int Outside = 0;
    int OutsideWrong = 0;
};

// Compares a card drawn on black with what the model predicts pixel by pixel. Pixels within
// 1.5 pixels of the card's edge are left out: there the mask's and sampler's rounding decide.
TCompare CompareCard(const Surface& screen, TPoint centre, float angle, TCardValue card)
{
    // The card is taken flat, at progress 0 of a flip, turned about its centre in table
    // coordinates and then projected, matching the pose the painter is given.
    std::array<TPoint, 4> corners = CardCorners(centre, 0);
    for (TPoint& c : corners)
        c = RotatePoint(c, centre, angle);
    // Picture corners: top-left D, top-right C, bottom-right B, bottom-left A.
    std::array<std::array<double, 2>, 4> quad {};
    // Reversing the corner list sends the corner with the smallest x and largest y to the
    // picture's top-left. So u follows table x, and v grows as table y falls.
    const std::array<int, 4> order {3, 2, 1, 0};
    for (int i = 0; i < 4; ++i) {
        const TPoint p = ProjectPoint(corners[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]);
        quad[static_cast<std::size_t>(i)] = {double(p.X), double(p.Y)};
    }
    const THomography h = THomography::SquareTo(quad);
    TCompare result;
    for (int y = 0; y < screen.Height(); ++y) {
        for (int x = 0; x < screen.Width(); ++x) {
            // Each screen pixel is mapped back through its centre.
            const auto uv = h.Unmap(x + 0.5, y + 0.5);
            // Source pixels of the 64 x 90 face.
            const double u = uv[0] * 64;
            const double v = uv[1] * 90;
            const platform::Color32 got = platform::FromRgb565(screen.Pixel(x, y));
            // Distance from the face's border in source pixels, scaled to about screen pixels.
            const double edge = std::min({u, 64 - u, v, 90 - v});
            if (edge > 2.0) {
                ++result.Inside;
                const platform::Color32 want = testing::SyntheticDeckColour(card, u, v);
                // RGB565 drops up to 7 from an 8-bit red or blue and up to 3 from green. The blue
                // tolerance of 8 covers only that loss, keeping the card-identifying channel
                // tight, while red and green also allow for sampling along their gradients.
                const bool close = std::abs(platform::RedOf(got) - platform::RedOf(want)) <= 12
                    && std::abs(platform::GreenOf(got) - platform::GreenOf(want)) <= 12
                    && std::abs(platform::BlueOf(got) - platform::BlueOf(want)) <= 8;
                result.InsideWrong += close ? 0 : 1;
            } else if (edge < -2.0) {
                ++result.Outside;
                // Outside pixels must be exactly black in red, green and blue; the top byte is
                // masked off.
                result.OutsideWrong += (got & 0xFFFFFFu) == 0 ? 0 : 1;
            }
        }
    }
    return result;
}

TEST(TCardPainter, FlatAndTurnedCardsMatchThePerspectiveModel)
{
    struct Case {
        TPoint Centre;
        float Angle;
        TCardValue Card;
    };
    // One card centred, one at a deal box, and two turned cards at distant points.
    const Case cases[] = {
        {{0, 0}, 0.0f, {12, 3}},
        {{-206, -52}, 0.0f, {1, 1}},
        {{100, -50}, 30.0f, {13, 4}},
        {{300, 217}, 48.0f, {5, 2}},
    };
    TCardPainter painter = LoadedPainter();
    for (const Case& c : cases) {
        // A fresh black screen for each case means any non-black pixel outside the card came from
        // this draw.
        Surface screen(800, 600);
        TCardPose pose;
        pose.Angle = c.Angle;
        // The two false arguments draw the card face up and without a shadow.
        const platform::Rect area = painter.DrawCard(screen, c.Centre, c.Card, false, false, pose);
        EXPECT_FALSE(area.Empty());
        const TCompare r = CompareCard(screen, c.Centre, c.Angle, c.Card);
        // Failure messages are labelled with the card's synthetic blue so a failing case can be
        // told apart.
        SCOPED_TRACE(testing::SyntheticBlueOf(c.Card));
        EXPECT_GT(r.Inside, 1500); // even a far card covers thousands of pixels ...
        // At most one inside pixel in a hundred may disagree with the model.
        EXPECT_LE(r.InsideWrong, r.Inside / 100); // ... nearly all of them as the model says
        EXPECT_EQ(r.OutsideWrong, 0);
    }
}

TEST(TCardPainter, BacksShowForRank14FaceDownAndValuesWithoutAFace)
{
    // Rank 14 of any suit, any face-down card and suit 0 all give the back cell at (832, 0), which
    // is 13 * 64. Faces sit at ((rank - 1) * 64, (suit - 1) * 90), so {13, 4} starts at (768,
    // 270).
    EXPECT_EQ(DeckCell({14, 1}, false), platform::Bounds(832, 0, 64, 90));
    EXPECT_EQ(DeckCell({14, 3}, false), platform::Bounds(832, 0, 64, 90));
    EXPECT_EQ(DeckCell({5, 2}, true), platform::Bounds(832, 0, 64, 90));
    EXPECT_EQ(DeckCell({8, 0}, false), platform::Bounds(832, 0, 64, 90));
    EXPECT_EQ(DeckCell({1, 1}, false), platform::Bounds(0, 0, 64, 90));
    EXPECT_EQ(DeckCell({13, 4}, false), platform::Bounds(768, 270, 64, 90));
    // Chip cells are 40 wide and start at 40 * (c + 1), leaving the first 80 pixels of the strip
    // unused.
    EXPECT_EQ(ChipCell(1), platform::Bounds(80, 0, 40, 40));
    EXPECT_EQ(ChipCell(6), platform::Bounds(280, 0, 40, 40));

    TCardPainter painter = LoadedPainter();
    // A real card drawn face down and the back value drawn face up must both show the back's blue.
    // The 0xF8 mask keeps only the blue bits that RGB565 stores.
    for (const bool faceDown : {true, false}) {
        Surface screen(800, 600);
        painter.DrawCard(screen, {0, 0}, faceDown ? TCardValue {7, 2} : kCardBack, false, faceDown);
        EXPECT_EQ(platform::BlueOf(platform::FromRgb565(screen.Pixel(400, 250))) & 0xF8,
            testing::SyntheticBlueOf(kCardBack) & 0xF8);
    }
}

TEST(TCardPainter, ShadowFallsRightAndBelowTheCard)
{
    // Both surfaces start from the same grey, and only the second draw casts a shadow, so any
    // difference between them is the shadow.
    TCardPainter painter = LoadedPainter();
    Surface lit(800, 600);
    lit.Fill(platform::ToRgb565(200, 200, 200));
    Surface withShadow = lit;
    TCardPose pose;
    pose.ShadowOffset = 6;
    painter.DrawCard(lit, {0, 0}, {3, 3}, false, false, pose);
    const platform::Rect area = painter.DrawCard(withShadow, {0, 0}, {3, 3}, true, false, pose);
    // Beyond the card's right edge the shadow darkens the grey; left of the card nothing changes.
    const TPoint right = ProjectPoint(27, 0);
    EXPECT_LT(platform::RedOf(platform::FromRgb565(withShadow.Pixel(right.X + 3, right.Y))), 150);
    // Fifty pixels above the right edge the shadow does not reach, so the two surfaces must match
    // there.
    EXPECT_EQ(withShadow.Pixel(right.X + 3, right.Y - 50), lit.Pixel(right.X + 3, right.Y - 50));
    const TPoint left = ProjectPoint(-27, 0);
    EXPECT_EQ(withShadow.Pixel(left.X - 2, left.Y), lit.Pixel(left.X - 2, left.Y));
    // The returned area is kCardWorkSize wide even with a shadow.
    EXPECT_EQ(area.Width(), kCardWorkSize);
}

TEST(TCardPainter, ChipsDrawInTheirCellColours)
{
    TCardPainter painter = LoadedPainter();
    Surface screen(800, 600);
    for (int c = 1; c <= 6; ++c) {
        // Chips are spaced 100 table units apart, from x -200 to 300, so their drawings do not
        // overlap.
        const TPoint at {-300 + 100 * c, 0};
        painter.DrawChip(screen, at, c);
        const TPoint s = ProjectPoint(at);
        const platform::Color32 got = platform::FromRgb565(screen.Pixel(s.X, s.Y));
        // A tolerance of 4 absorbs RGB565's loss of green precision.
        EXPECT_NEAR(platform::GreenOf(got), 40 * c, 4) << c;
    }
    // Chip 7 has no cell, so nothing is drawn. A painter that was never loaded also draws nothing
    // and reports an empty area.
    EXPECT_TRUE(painter.DrawChip(screen, {0, 0}, 7).Empty());
    EXPECT_TRUE(TCardPainter().DrawCard(screen, {0, 0}, {1, 1}, true, false).Empty());
}

TEST(TCardPainter, AMissingPictureIsNamedAndNothingStaysLoaded)
{
    auto pictures = testing::SyntheticPictures();
    // Only the chip shadow is removed. Load must name it in the error and end up with nothing
    // loaded, even though the pictures before it were found.
    pictures.erase(std::string(kChipShadowPicture));
    TCardPainter painter;
    const std::string error = painter.Load([&](std::string_view entry) -> platform::DecodeResult {
        const auto it = pictures.find(entry);
        if (it == pictures.end())
            return platform::DecodeResult::Failure(std::string(entry) + ": missing");
        return it->second;
    });
    EXPECT_NE(error.find("f_shads.bmp"), std::string::npos);
    EXPECT_FALSE(painter.Loaded());
}

} // namespace
} // namespace korvella
