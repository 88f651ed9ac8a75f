// Blackjack's lines both ways: what the client builds the server reads, what the server builds the
// client reads, the resume line included, and hostile arguments refused.
#include "games/cards/blackjack/BlackjackProtocol.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// Deals `codes` in the order the round asks for cards.
TBlackjackRound::CardSource Stacked(std::vector<std::string> codes)
{
    // The position lives in a shared_ptr, so every copy of the returned std::function draws from
    // the same place. at() throws past the last code, and CardFromCode's result is dereferenced
    // unchecked, so every code must be valid.
    auto next = std::make_shared<std::size_t>(0);
    return [codes = std::move(codes), next] { return *CardFromCode(codes.at((*next)++)); };
}

TEST(BlackjackProtocol, CommandsReadBackOnTheServersSide)
{
    // The cases cover one box empty, a single box at 300 and the smallest bet on all three. Each
    // one must survive BetsCommand and then ParseBetsArgument unchanged.
    for (const TBoxBets bets : {TBoxBets {10, 0, 25}, TBoxBets {0, 300, 0}, TBoxBets {1, 1, 1}}) {
        const std::string command = BetsCommand(bets);
        // The parsers take only the argument, so the key is cut off first.
        ASSERT_TRUE(command.starts_with(kBetsKey));
        EXPECT_EQ(ParseBetsArgument(command.substr(kBetsKey.size())), bets) << command;
    }
    EXPECT_EQ(BetsCommand({10, 0, 25}), "bets=10:0:25");
    for (const TInsuranceAnswers answers :
        {TInsuranceAnswers {true, false, true}, TInsuranceAnswers {false, false, false}}) {
        const std::string command = InsuranceCommand(answers);
        ASSERT_TRUE(command.starts_with(kInsuranceKey));
        EXPECT_EQ(ParseInsuranceArgument(command.substr(kInsuranceKey.size())), answers) << command;
    }
    EXPECT_EQ(InsuranceCommand({true, false, false}), "insurance=1:0:0");
}

TEST(BlackjackProtocol, HostileArgumentsAreRefused)
{
    // In order, these are refused: empty input, too few fields, too many fields, over 300, a
    // negative, exponent notation, an empty field, a trailing space, leading zeros, letters, and a
    // number too large for an int.
    for (const std::string_view bad : {"", "10:0", "10:0:25:1", "301:0:0", "-1:0:0", "1e2:0:0", "10::25",
             "10:0:25 ", "00010:0:0", "a:b:c", "99999999999:0:0"})
        EXPECT_FALSE(ParseBetsArgument(bad)) << bad;
    // Each insurance answer must be exactly 0 or 1, and there must be exactly three answers.
    for (const std::string_view bad : {"2:0:0", "1:0", "1:0:0:0", "x:0:0", ""})
        EXPECT_FALSE(ParseInsuranceArgument(bad)) << bad;
    EXPECT_TRUE(IsRefusal(kBlackjackOutOfTurn));
    EXPECT_FALSE(IsRefusal(kStartReply));
}

TEST(BlackjackProtocol, CardRepliesReadBackCardByCard)
{
    // Deal takes cards one per bet box from box 6 down, then one for the dealer, and does this
    // twice. Box 4 has no bet, so it gets no cards.
    TBlackjackRound round;
    // Box 6: 8 9, box 2: T J, dealer 7 and a hidden K.
    ASSERT_TRUE(round.Deal({10, 0, 25}, Stacked({"81", "T1", "72", "93", "J2", "K1"})));
    const TCardsReply deal(DealReply(round, false));
    // Hands appear highest box first and the dealer comes last as H0. With false, only the
    // dealer's up card is on the line.
    EXPECT_EQ(DealReply(round, false), "0:H6(8193)H2(T1J2)H0(72)");
    // Card takes a box and a 1-based card position.
    EXPECT_EQ(deal.Card(6, 1), round.Hand(6).Cards[0]);
    EXPECT_EQ(deal.Card(6, 2), round.Hand(6).Cards[1]);
    EXPECT_EQ(deal.Card(2, 2), round.Hand(2).Cards[1]);
    EXPECT_EQ(deal.Card(0, 1), round.DealerCards[0]);
    // The hole card is not on the line: the closing parenthesis reads as no card.
    EXPECT_EQ(TCardsReply(DealReply(round, false) + " ").Card(0, 2).Rank, 0);
    // With true, the hole card is on the line as the dealer's second card.
    EXPECT_EQ(TCardsReply(DealReply(round, true)).Card(0, 2), round.DealerCards[1]);

    // The hit goes to hand 6, the current hand, as its third card. The code "23" reads as rank 1,
    // suit 3.
    ASSERT_TRUE(round.Hit(Stacked({"23"})));
    EXPECT_EQ(TCardsReply(HandReply(round, 6)).Card(6, 3), (TCardValue {1, 3}));
    // Without a dealer blackjack the insurance reply names an empty dealer hand. With one, the
    // hole card appears as the dealer's first card.
    EXPECT_EQ(InsuranceReply(round, false), "0:H0()");
    EXPECT_EQ(TCardsReply(InsuranceReply(round, true)).Card(0, 1), round.DealerCards[1]);
}

TEST(BlackjackProtocol, SplitAndDealerRepliesNameTheirHands)
{
    TBlackjackRound round;
    // Box 6 alone has a bet, so it gets the first and third cards and the dealer gets the second
    // and fourth.
    ASSERT_TRUE(round.Deal({0, 0, 20}, Stacked({"81", "62", "83", "K4"})));
    ASSERT_TRUE(round.Split(Stacked({"31", "44"})));
    // The split reply carries each hand's newly drawn card at position 1: "31" for hand 6 and "44"
    // for hand 5.
    const TCardsReply split(SplitReply(round, 6));
    EXPECT_EQ(split.Card(6, 1), (TCardValue {2, 1}));
    EXPECT_EQ(split.Card(5, 1), (TCardValue {3, 4}));

    // A third dealer card is set by hand. The second dealer reply starts from the hole card,
    // DealerCards[1], and goes on through the drawn card.
    round.DealerCards[2] = {5, 1};
    round.DealerCount = 3;
    const auto dealer = DealerReplies(round);
    EXPECT_EQ(dealer[0], "0:CH=0");
    EXPECT_EQ(TCardsReply(dealer[1]).Card(0, 1), round.DealerCards[1]);
    EXPECT_EQ(TCardsReply(dealer[1]).Card(0, 2), round.DealerCards[2]);
}

TEST(BlackjackProtocol, TheResumeLineCarriesAWholeRoundInPlay)
{
    // Box 6 split into 6 and 5, box 4 doubled, box 2 insured; the dealer shows an ace.
    TBlackjackRound round;
    round.Step = TRoundStep::PlayerTurn;
    round.InsuranceState = TInsuranceState::Decided;
    round.CurrentHand = 4;
    round.DealerCards = {TCardValue {13, 2}, TCardValue {9, 1}};
    round.DealerCount = 1;
    // Sets a hand's bet, count and leading cards directly, so the round can be built without
    // dealing.
    const auto hand = [&round](int h, int bet, std::vector<TCardValue> cards) {
        TBlackjackHand& held = round.Hand(h);
        held.Bet = bet;
        held.Count = static_cast<int>(cards.size());
        std::copy(cards.begin(), cards.end(), held.Cards.begin());
    };
    hand(6, 20, {{8, 1}, {2, 1}, {12, 4}});
    hand(5, 20, {{8, 3}, {3, 4}});
    hand(4, 50, {{5, 1}, {6, 2}, {9, 3}});
    hand(2, 10, {{13, 4}, {1, 1}});
    round.Hand(6).Split = round.Hand(5).Split = true;
    round.Hand(4).Doubled = true;
    round.Hand(2).Insured = true;

    // In the line, DBL and INS hold one digit per box 1 to 6, so box 4 is the fourth digit. Card
    // codes use the same rank characters, so hand 4's {5,1},{6,2},{9,3} becomes "6172T3". D
    // carries only the up card.
    const TBlackjackResume resume = ResumeOf(round);
    const std::string line = ResumeLine(resume);
    EXPECT_EQ(line,
        "2:BJ DBL=000100 INS=010000 B1=0 B2=10 B3=0 B4=50 B5=20 B6=20 H1() H2(A421) H3() H4(6172T3) H5(9344) "
        "H6(9131K4) D(A2) CH=4");
    const auto parsed = ParseResumeLine(line);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, resume);

    // The hole card is not on the line, so it comes back as kNoCard.
    const TBlackjackRound back = RoundOf(*parsed);
    EXPECT_EQ(back.Step, TRoundStep::PlayerTurn);
    EXPECT_EQ(back.InsuranceState, TInsuranceState::Decided);
    EXPECT_EQ(back.CurrentHand, 4);
    EXPECT_EQ(back.DealerCount, 1);
    EXPECT_EQ(back.DealerCards[0], round.DealerCards[0]);
    EXPECT_EQ(back.DealerCards[1], kNoCard);
    for (int h = 1; h <= kBlackjackHands; ++h) {
        EXPECT_EQ(back.Hand(h).Bet, round.Hand(h).Bet) << h;
        EXPECT_EQ(back.Hand(h).Count, round.Hand(h).Count) << h;
        EXPECT_EQ(back.Hand(h).Cards, round.Hand(h).Cards) << h;
        EXPECT_EQ(back.Hand(h).Split, round.Hand(h).Split) << h;
        EXPECT_EQ(back.Hand(h).Doubled, round.Hand(h).Doubled) << h;
        EXPECT_EQ(back.Hand(h).Insured, round.Hand(h).Insured) << h;
    }
}

TEST(BlackjackProtocol, ResumeLinesAreReadAsTheClientAlwaysHas)
{
    // Neither the start reply nor a "1:" refusal is read as a resume line.
    EXPECT_FALSE(ParseResumeLine(kStartReply));
    EXPECT_FALSE(ParseResumeLine("1:Not allowed now"));
    // Without insurance decided there is no INS= part; lower case reads like upper case.
    const auto plain = ParseResumeLine("2:bj dbl=000000 b1=0 b2=0 b3=0 b4=25 b5=0 b6=0 h4(t1k2) d(92) ch=4");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->Insured);
    EXPECT_EQ(plain->Bets[4], 25);
    EXPECT_EQ(plain->Hands[4], (std::vector<TCardValue> {{9, 1}, {12, 2}}));
    EXPECT_TRUE(plain->Hands[2].empty());
    EXPECT_EQ(plain->DealerUpCard, (TCardValue {8, 2}));
    EXPECT_EQ(plain->CurrentHand, 4);
    // Hostile values give no bets, no cards and a hand in range, never a crash.
    const auto hostile = ParseResumeLine("2:BJ B2=99999 B4=-5 B6=1x H2(ZZ) D(A9 CH=9");
    ASSERT_TRUE(hostile);
    EXPECT_EQ(hostile->Bets, (std::array<int, kBlackjackHands + 1> {}));
    EXPECT_TRUE(hostile->Hands[2].empty());
    EXPECT_EQ(hostile->DealerUpCard, (TCardValue {13, 1}));
    EXPECT_EQ(hostile->CurrentHand, kBlackjackHands);
    // A bare "2:" still parses, and its current hand is 0.
    const auto cut = ParseResumeLine("2:");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->CurrentHand, 0);
}

} // namespace
} // namespace korvella
