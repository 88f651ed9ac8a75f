// A million hands dealt the way the server deals them, from its secure shuffle: how often each hand rank
// comes must match the counts of a fair 52-card deck (chi-square at the one-in-a-million level: the secure
// shuffle cannot be seeded, so a 1 % level would fail a fair deal every hundred runs).
#include "games/cards/caribbean/CaribbeanRules.h"
#include "games/common/Deck.h"
#include "server/SecureRandom.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace korvella
{
namespace
{

// Five-card hands of each kind among the 2,598,960 of a 52-card deck; the three rarest kinds (four of
// a kind, straight flush, royal flush) share one bin so every bin expects hundreds of hands.
constexpr double kAllHands = 2598960.0;
constexpr std::array<double, 9> kHandsPerBin {
    1135260, // nothing
    167280, // ace and king (no pair, straight or flush)
    1098240, // one pair
    123552, // two pairs
    54912, // three of a kind
    10200, // straight
    5108, // flush
    3744, // full house
    624 + 36 + 4, // four of a kind, straight flush, royal flush
};
// The chi-square value a fair deal exceeds once in a million runs with 8 degrees of freedom.
constexpr double kCritical8 = 42.701;

TEST(CaribbeanDealStatistics, MillionSecureDealsFollowTheDeck)
{
    constexpr int kDeals = 1'000'000;
    SecureRandom random;
    TShoe deck(1);
    std::array<double, kHandsPerBin.size()> seen {};
    for (int i = 0; i < kDeals; ++i) {
        deck.Shuffle(random);
        TCaribbeanHand hand {};
        for (TCardValue& card : hand)
            card = deck.Next(random);
        const int rank = EvaluateCaribbean(hand).Rank;
        ++seen[static_cast<std::size_t>(std::min(rank, 8))];
    }
    double chiSquare = 0;
    for (std::size_t bin = 0; bin < seen.size(); ++bin) {
        const double expected = kDeals * kHandsPerBin[bin] / kAllHands;
        chiSquare += (seen[bin] - expected) * (seen[bin] - expected) / expected;
    }
    RecordProperty("chi_square", std::to_string(chiSquare));
    EXPECT_LT(chiSquare, kCritical8);
    double total = 0;
    for (const double hands : kHandsPerBin)
        total += hands;
    EXPECT_EQ(total, kAllHands);
}

} // namespace
} // namespace korvella
