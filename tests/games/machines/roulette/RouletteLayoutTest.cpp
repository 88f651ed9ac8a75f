// The layout's geometry: every spot's anchor lies in its own region, the regions tile the field sensibly,
// and the anchors sit where the table picture's perspective puts them.
#include "games/machines/roulette/RouletteLayout.h"

#include "games/machines/roulette/RouletteRules.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace korvella
{
namespace
{

int SpotAtPick(TScreenPoint point)
{
    return SpotAtLayoutPoint(PickMapToLayout({static_cast<double>(point.X), static_cast<double>(point.Y)}));
}

TEST(RouletteLayoutTest, EveryAnchorLiesInItsOwnSpot)
{
    std::set<std::pair<int, int>> anchors;
    for (int spot = 1; spot <= kBetSpotCount; ++spot) {
        const TScreenPoint anchor = SpotAnchor(spot);
        EXPECT_EQ(SpotAtPick(anchor), spot) << "anchor of spot " << spot;
        EXPECT_TRUE(anchors.insert({anchor.X, anchor.Y}).second) << "two spots share an anchor: " << spot;
        EXPECT_GE(anchor.X, 0);
        EXPECT_LT(anchor.X, kPickMapWidth);
        EXPECT_GE(anchor.Y, 0);
        EXPECT_LT(anchor.Y, kTableBottom - kPickMapOrigin.Y);
    }
}

TEST(RouletteLayoutTest, AnchorsFollowTheTablesPerspective)
{
    // Places on the table picture a player would look for: zero, 1, 36, split 1-2, black, red, high.
    struct Case {
        int Spot;
        TScreenPoint Near;
    };
    for (const Case& c : {Case {1, {77, 56}}, Case {2, {79, 112}}, Case {37, {510, 199}}, Case {38, {93, 92}},
             Case {kBlackSpot, {176, 258}}, Case {kRedSpot, {249, 293}}, Case {kHighSpot, {392, 367}}}) {
        const TScreenPoint anchor = SpotAnchor(c.Spot);
        EXPECT_NEAR(anchor.X, c.Near.X, 4) << c.Spot;
        EXPECT_NEAR(anchor.Y, c.Near.Y, 4) << c.Spot;
    }
    // Farther rows are drawn smaller: row 1's boxes are narrower on the screen than row 12's.
    const auto width = [](int number) {
        const TPickPoint left = LayoutToPickMap({(number - 1) / 3.0, 0});
        const TPickPoint right = LayoutToPickMap({(number - 1) / 3.0 + 1, 0});
        return std::hypot(right.X - left.X, right.Y - left.Y);
    };
    EXPECT_LT(width(1), width(34));
}

TEST(RouletteLayoutTest, PerspectiveRoundTrips)
{
    for (const TLayoutPoint p : {TLayoutPoint {0, 0}, TLayoutPoint {12, 3}, TLayoutPoint {-1, 1.5},
             TLayoutPoint {6.3, -1.7}, TLayoutPoint {12.5, 2.2}}) {
        const TLayoutPoint back = PickMapToLayout(LayoutToPickMap(p));
        EXPECT_NEAR(back.U, p.U, 1e-9);
        EXPECT_NEAR(back.V, p.V, 1e-9);
    }
}

TEST(RouletteLayoutTest, RegionsSitOnTheLinesBetweenBoxes)
{
    struct Case {
        TLayoutPoint Point;
        int Spot;
    };
    for (const Case& c : std::initializer_list<Case> {
             {{0.5, 0.5}, StraightUpSpot(1)},
             {{0.5, 1.05}, 38}, // split 1-2
             {{1.05, 0.5}, 65}, // split 1-4
             {{0.95, 1.95}, 125}, // corner 2-3-5-6
             {{0.5, -0.1}, 100}, // street 1-2-3 at the near edge
             {{0.5, 3.1}, 112}, // the same street at the far edge
             {{2.0, 0.05}, 148}, // six line 4..9 at the near edge
             {{2.0, 2.95}, 149}, // and at the far edge
             {{0.02, 1.02}, 98}, // 0-1-2
             {{-0.05, 2.5}, 64}, // split 0-3
             {{-0.6, 0.3}, StraightUpSpot(0)},
             {{-1.0, 0.3}, 0}, // beside the zero box's slanted side
             {{12.1, 0.5}, StraightUpSpot(34)},
             {{12.5, 2.5}, 173}, // column 3
             {{13.5, 2.5}, 0},
             {{7.9, -0.5}, 169}, // second dozen
             {{0.1, -1.5}, kLowSpot},
             {{3.9, -1.9}, kEvenSpot},
             {{11.9, -1.1}, kHighSpot},
             {{6, -2.1}, 0},
         }) {
        EXPECT_EQ(SpotAtLayoutPoint(c.Point), c.Spot) << c.Point.U << ", " << c.Point.V;
    }
}

TEST(RouletteLayoutTest, ChipsAreDrawnFarthestFirst)
{
    const auto& order = ChipDrawOrder();
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), static_cast<std::size_t>(kBetSpotCount));
    for (std::size_t i = 1; i < order.size(); ++i) {
        EXPECT_LE(SpotAnchor(order[i - 1]).Y, SpotAnchor(order[i]).Y);
        // Equal heights keep the spots' own order.
        if (SpotAnchor(order[i - 1]).Y == SpotAnchor(order[i]).Y) {
            EXPECT_LT(order[i - 1], order[i]);
        }
    }
}

} // namespace
} // namespace korvella
