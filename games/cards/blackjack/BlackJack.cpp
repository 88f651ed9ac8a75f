// The blackjack table's procedures: entering and leaving, the chip and button clicks, the deal, each
// decision, the insurance round, the dealer's turn and settlement, drawn step by step.
#include "games/cards/BlackJack.h"

#include "games/cards/Chips.h"
#include "games/cards/TablePlane.h"
#include "games/common/CardList.h"
#include "toolkit/Fonts.h"

#include <algorithm>
#include <stdexcept>

namespace korvella
{

namespace
{

using platform::Rect;

enum Button {
    kDoubleButton = 1,
    kSplitButton = 2,
    kDealButton = 3,
    kStandButton = 4,
    kSurrenderButton = 5,
    kNewGameButton = 6,
    kInsuranceButton = 7,
    kRebetButton = 8,
};

// The boxes at rest, and every hand's place once its box is split.
constexpr std::array<TPoint, kBlackjackHands + 1> kRestPositions {
    {{0, 0}, {-366, 71}, {-206, -52}, {-58, -95}, {-10, -97}, {330, 66}, {191, -59}}};
constexpr std::array<TPoint, kBlackjackHands + 1> kSplitPositions {
    {{0, 0}, {-366, 71}, {-206, -52}, {-58, -95}, {74, -93}, {191, -59}, {330, 66}}};
// Where each box's "last bet" label is centred.
constexpr std::array<TPoint, 3> kLastBetLabels {{{206, 380}, {408, 418}, {604, 380}}};
constexpr Rect kLastBetArea {140, 370, 680, 450};
constexpr Rect kDealerFirstCardArea {360, 150, 440, 222};
// The dealer total label stands left of this x, at this row.
constexpr int kDealerTotalRight = 325;
constexpr int kDealerTotalTop = 110;
constexpr int kTableRows = 480;

std::size_t Index(int hand)
{
    return static_cast<std::size_t>(hand);
}

std::size_t BoxIndex(int box)
{
    return static_cast<std::size_t>(box / 2 - 1);
}

} // namespace

TBlackJack::TBlackJack(TCardTableContext context, TBlackjackLink link)
    : table_(BlackjackLayout(), std::move(context))
    , link_(std::move(link))
{
    table_.EnableRules = [this](TButtonStates& states) { ApplyButtonRules(states); };
}

// --- Entering and leaving -------------------------------------------------------------------------------

void TBlackJack::EnterBlackjack()
{
    lastBets_ = {};
    phase_ = 0;
    round_.Reset();
    dealerFaceDown_ = {};
    const std::string error = table_.EnterTable();
    if (!error.empty())
        throw std::runtime_error("the blackjack table cannot be shown:\n" + error);
    auto& context = table_.Context();
    badge_ = platform::Bitmap32();
    if (context.ReadPicture) {
        auto picture = context.ReadPicture(kBadgePicture);
        auto mask = context.ReadPicture(kBadgeMaskPicture);
        if (picture && mask) {
            badge_ = std::move(picture).Value();
            badge_.AlphaFromIntensity(mask.Value());
            badge_.SetDrawMode(platform::DrawMode::Blend);
            badge_.SetMasterAlpha(255);
        }
    }
    phase_ = 1;
    table_.ShowArrow(true);
    voiceAllowed_ = false;
    if (!table_.StartSession()) {
        LeaveBlackjack();
        throw std::runtime_error("the game server did not take the start of blackjack");
    }
    try {
        if (table_.Online)
            ResumeBlackjackRound(Read());
    } catch (const TTableLeft&) {
        LeaveBlackjack();
        throw std::runtime_error("the game server did not answer the start of blackjack");
    }
    if (link_.DrawAccount)
        link_.DrawAccount();
    Message(phase_ == 1 ? "inf9" : "inf10");
    voiceAllowed_ = true;
    if (context.SetGameTick)
        context.SetGameTick(true);
    roundOver_ = false;
    EnableAndDrawButtons();
}

void TBlackJack::LeaveBlackjack()
{
    if (!table_.Entered())
        return;
    table_.LeaveTable([this] {
        // Offline bets still lying on the table go back; online the server holds them.
        if (!table_.Online && phase_ == 1)
            ReturnTableBets();
    });
    badge_ = platform::Bitmap32();
}

void TBlackJack::Leave()
{
    LeaveBlackjack();
    if (link_.ReturnToTitle)
        link_.ReturnToTitle();
}

// --- Input -------------------------------------------------------------------------------------------------

void TBlackJack::BlackjackMouseMove(int x, int y)
{
    if (table_.Entered() && table_.HoverButtons(x, y))
        table_.Flip();
}

void TBlackJack::BlackjackMouseDown(platform::MouseButton button, int x, int y)
{
    if (!table_.Entered() || table_.Busy())
        return;
    try {
        const int hot = table_.Buttons().States().ClickedButton();
        auto& context = table_.Context();
        const auto click = [&context] {
            if (context.PlaySound)
                context.PlaySound("e_B", 0);
        };
        // 1. Box choice while betting.
        if (phase_ == 1) {
            if (const int box = BoxAt(x, y); box != 0) {
                round_.CurrentHand = box;
                return;
            }
        }
        // 2. The buttons that make no click sound.
        if (hot == kRebetButton)
            return Rebet();
        if (hot == kSurrenderButton && round_.CurrentHand >= 1)
            return Surrender();
        if (hot == kInsuranceButton)
            return TakeInsurance();
        // 3. Chips and the deal while betting.
        if (phase_ == 1 && !roundOver_) {
            if (const int chip = TrayChipAt(x, y); chip != 0)
                return PlaceChip(chip, button == platform::MouseButton::Left);
            if (hot == kDealButton && round_.CurrentHand != 0) {
                click();
                return Deal();
            }
        }
        // 4. The rest, each with the click sound.
        if (hot == kNewGameButton) {
            click();
            return ClearTable();
        }
        if (roundOver_ || phase_ != 2)
            return;
        if (hot == kDealButton) {
            click();
            Hit();
        } else if (hot == kStandButton) {
            click();
            Stand();
        } else if (hot == kDoubleButton) {
            click();
            DoubleDown();
        } else if (hot == kSplitButton) {
            click();
            Split();
        }
    } catch (const TTableLeft&) {
        Leave();
    }
}

void TBlackJack::ArrowTick()
{
    if (!table_.Entered() || !table_.ArrowVisible())
        return;
    if (round_.CurrentHand >= 1 && round_.CurrentHand <= kBlackjackHands) {
        const std::array<TPoint, 1> box {HandPosition(round_.CurrentHand)};
        table_.ArrowTick(box);
    } else {
        const std::array<TPoint, 3> boxes {kRestPositions[2], kRestPositions[4], kRestPositions[6]};
        table_.ArrowTick(boxes);
    }
}

// --- The server link --------------------------------------------------------------------------------------

void TBlackJack::Send(const std::string& command)
{
    auto& context = table_.Context();
    if (!context.SendCommand || !context.SendCommand(command))
        throw TTableLeft {};
}

std::string TBlackJack::Read()
{
    if (!link_.ReadReply)
        throw TTableLeft {};
    std::string reply = link_.ReadReply();
    if (reply.empty() && (!link_.ReplyLost || link_.ReplyLost()))
        throw TTableLeft {};
    // A refusal means the server's round is not the one shown: leave, and resume it on the next entry.
    if (reply.starts_with("1:"))
        throw TTableLeft {};
    return reply;
}

std::string TBlackJack::Ask(const std::string& command)
{
    if (!table_.Online)
        return {};
    Send(command);
    return Read();
}

TCardValue TBlackJack::ReplyCard(const std::string& reply, int hand, int card)
{
    return table_.ParseCard(reply, hand, card);
}

// --- Betting -----------------------------------------------------------------------------------------------

void TBlackJack::PlaceChip(int chip, bool add)
{
    if (round_.CurrentHand == 0)
        round_.CurrentHand = 4;
    TBlackjackHand& hand = round_.Current();
    const int value = ChipDenomination(chip);
    const int bet = PlaceChipBet(hand.Bet, value, add, link_.Balance ? link_.Balance() : 0);
    if (bet == hand.Bet)
        return;
    Take(WholeUnits(bet - hand.Bet));
    hand.Bet = bet;
    table_.DrawChipStack(bet, HandPosition(round_.CurrentHand));
    if (link_.DrawAccount)
        link_.DrawAccount();
    if (table_.Context().PlaySound)
        table_.Context().PlaySound("e_chip", 0);
    EnableAndDrawButtons();
}

void TBlackJack::Deal()
{
    const std::array<int, 3> bets {round_.Hand(2).Bet, round_.Hand(4).Bet, round_.Hand(6).Bet};
    if (!TBlackjackRound::ValidBets(bets))
        return;
    TBusyScope busy(table_);
    // 1.
    lastBets_ = bets;
    Message("inf6");
    round_.InsuranceState = 0;
    roundOver_ = false;
    HideArrow();
    table_.Screen().CopyRect(kLastBetArea, table_.TableSnapshot());
    table_.Buttons().States().SetEnabled(kNewGameButton, false);
    table_.Buttons().States().SetEnabled(kRebetButton, false);
    table_.DrawButtons();
    table_.Flip();
    // 2.
    std::string reply;
    if (table_.Online) {
        Send("bets=" + std::to_string(bets[0]) + ":" + std::to_string(bets[1]) + ":"
            + std::to_string(bets[2]));
        reply = Read();
    }
    // The round takes its cards in the order they are dealt: first cards right to left, the dealer's up
    // card, second cards, the hole card.
    std::vector<std::pair<int, int>> order;
    for (int card = 1; card <= 2; ++card) {
        for (int box = kBlackjackHands; box >= 2; box -= 2)
            if (round_.Hand(box).Bet > 0)
                order.emplace_back(box, card);
        order.emplace_back(0, card);
    }
    std::size_t next = 0;
    // Online, a hole card the server shows at once ends the round at once: the dealer's line follows.
    round_.Deal(
        bets,
        [&] {
            const auto [hand, card] = order.at(next++);
            return ReplyCard(reply, hand, card);
        },
        !table_.Online);
    // 3-6. The cards fly in the same order.
    for (int card = 1; card <= 2; ++card) {
        for (int box = kBlackjackHands; box >= 2; box -= 2) {
            if (round_.Hand(box).Bet <= 0)
                continue;
            DealToHand(box, card);
            if (card == 2) {
                if (round_.Hand(box).Total() == kBlackjack) {
                    ShowBadge(box);
                    Voice("v_blackjack");
                } else {
                    ShowHandTotal(box);
                    if (round_.DealerShowsAce())
                        Voice("v_insurance");
                }
            }
        }
        bool faceDown = true;
        table_.DealCard(
            card, true, DealerSlot(card), round_.DealerCards[Index(card - 1)], faceDown, card == 2);
        dealerFaceDown_[Index(card)] = faceDown;
    }
    // 7-9.
    phase_ = 2;
    Message("inf10");
    table_.Flip();
    Continue();
}

// --- Decisions
// ----------------------------------------------------------------------------------------------

void TBlackJack::Hit()
{
    TBusyScope busy(table_);
    QuietTable();
    const std::string reply = Ask("hit");
    const int hand = round_.CurrentHand;
    const int slot = round_.Current().Count + 1;
    if (!round_.Hit([&] { return ReplyCard(reply, hand, slot); }))
        return EnableAndDrawButtons();
    ShowArrow();
    DealToHand(hand, slot);
    ShowHandTotal(hand);
    Continue();
}

void TBlackJack::DoubleDown()
{
    const int bet = round_.Current().Bet;
    if (!round_.CanDouble() || !Affords(WholeUnits(bet)))
        return;
    TBusyScope busy(table_);
    QuietTable();
    const std::string reply = Ask("double");
    const int hand = round_.CurrentHand;
    const int slot = round_.Current().Count + 1;
    Take(WholeUnits(bet));
    round_.DoubleDown([&] { return ReplyCard(reply, hand, slot); });
    if (link_.DrawAccount)
        link_.DrawAccount();
    DealToHand(hand, slot);
    table_.DrawChipStack(round_.Hand(hand).Bet, HandPosition(hand));
    ShowHandTotal(hand);
    table_.Flip();
    Continue();
}

void TBlackJack::Split()
{
    const int bet = round_.Current().Bet;
    if (!round_.CanSplit() || !Affords(WholeUnits(bet)))
        return;
    TBusyScope busy(table_);
    // 1.
    QuietTable();
    const std::string reply = Ask("split");
    // 2. The box goes; its two hands take their places.
    const int right = round_.CurrentHand;
    const int left = right - 1;
    const TPoint s = ProjectPoint(HandPosition(right));
    EraseFromBackground({s.X - 40, s.Y - 80, s.X + 56, s.Y + 46});
    table_.DrawChipStack(0, HandPosition(right));
    EraseFromBackground({s.X - 33, s.Y + 72, s.X + 58, s.Y + 92});
    Take(WholeUnits(bet));
    if (link_.DrawAccount)
        link_.DrawAccount();
    // 3-5. The box's new card comes first in the reply's lists, then the new hand's.
    std::array<TCardValue, 2> cards {ReplyCard(reply, right, 1), ReplyCard(reply, left, 1)};
    std::size_t next = 0;
    round_.Split([&] { return cards.at(next++); });
    for (const int hand : {right, left}) {
        table_.DrawCard(SlotPosition(hand, 1), round_.Hand(hand).Cards[0], true, false);
    }
    for (const int hand : {right, left}) {
        DealToHand(hand, 2);
        table_.DrawChipStack(round_.Hand(hand).Bet, HandPosition(hand));
        ShowHandTotal(hand);
    }
    // 6.
    if (link_.DrawAccount)
        link_.DrawAccount();
    Continue();
}

void TBlackJack::Stand()
{
    QuietTable();
    // Declining insurance is the same button; the answers go out together after the last hand.
    if (table_.Online && round_.InsuranceState != 1)
        Send("stand");
    round_.Stand();
    TBusyScope busy(table_);
    Continue();
}

void TBlackJack::Surrender()
{
    if (!round_.CanDecide())
        return;
    TBusyScope busy(table_);
    table_.ClearButtons();
    table_.DrawButtons();
    if (table_.Online)
        Send("surrender");
    const int hand = round_.CurrentHand;
    const int bet = round_.Current().Bet;
    const auto refund = round_.Surrender();
    if (!refund)
        return EnableAndDrawButtons();
    ShowResultLabel(hand, SurrenderLabel(bet));
    Take(-*refund);
    table_.DrawChipStack(0, HandPosition(hand));
    if (link_.DrawAccount)
        link_.DrawAccount();
    Continue();
}

void TBlackJack::TakeInsurance()
{
    if (round_.InsuranceState != 1 || round_.CurrentHand < 1 || round_.Current().Insured)
        return;
    const int hand = round_.CurrentHand;
    const Amount stake = InsuranceStake(round_.Current().Bet);
    if (!Affords(stake))
        return;
    TBusyScope busy(table_);
    table_.Buttons().States().SetEnabled(kInsuranceButton, false);
    table_.DrawButtons();
    round_.TakeInsurance();
    ShowInsuranceLabel(hand, InsuranceText(stake));
    Take(stake);
    if (link_.DrawAccount)
        link_.DrawAccount();
    table_.Flip();
    Continue();
}

void TBlackJack::Continue()
{
    TBusyScope busy(table_);
    switch (round_.Step) {
    case TRoundStep::PlayerTurn:
        ShowArrow();
        EnableAndDrawButtons();
        return;
    case TRoundStep::InsuranceDue:
        AskInsurance();
        return;
    case TRoundStep::DealerTurn:
        DealerTurn();
        return;
    case TRoundStep::Betting:
        EnableAndDrawButtons();
        return;
    }
}

void TBlackJack::AskInsurance()
{
    const auto flag = [this](int hand) { return round_.Hand(hand).Insured ? "1" : "0"; };
    TCardValue hole = round_.DealerCards[1];
    if (table_.Online) {
        // Hand 6's answer first.
        Send(std::string("insurance=") + flag(6) + ":" + flag(4) + ":" + flag(2));
        hole = ReplyCard(Read(), 0, 1);
    }
    round_.ResolveInsurance(hole);
    Continue();
}

void TBlackJack::DealerTurn()
{
    // 4.
    std::string line;
    if (table_.Online)
        line = Read();
    HideArrow();
    if (link_.DrawAccount)
        link_.DrawAccount();
    table_.ClearButtons();
    table_.DrawButtons();
    Message("inf11");
    table_.Flip();
    table_.TableSnapshot().CopyRect(kDealerFirstCardArea, table_.Background());
    table_.DrawCard(DealerSlot(1), round_.DealerCards[0], true, false);
    const TCardValue hole = table_.Online ? ReplyCard(line, 0, 1) : round_.DealerCards[1];
    round_.TurnHoleCard(hole);
    bool faceDown = true;
    table_.FlipCard(DealerSlot(2), hole, faceDown);
    dealerFaceDown_[2] = faceDown;
    ShowDealerTotal();
    table_.SnapshotRows();
    table_.Flip();
    const int speed = table_.Context().AnimationSpeed ? table_.Context().AnimationSpeed() : 80;
    table_.Wait(static_cast<std::uint32_t>(std::max(0, 600 - 4 * speed)));
    // 5. The dealer stands on every 17.
    while (round_.DealerDraws()) {
        const int slot = round_.DealerCount + 1;
        const TCardValue card = ReplyCard(line, 0, slot - 1);
        round_.DealerTakes(card);
        bool down = true;
        table_.DealCard(slot, true, DealerSlot(slot), card, down, false);
        dealerFaceDown_[Index(slot)] = down;
        ShowDealerTotal();
        table_.Flip();
        table_.Wait(350);
    }
    // 6.
    if (link_.DrawMessage)
        link_.DrawMessage("");
    Settle();
    phase_ = 1;
    if (link_.DrawAccount)
        link_.DrawAccount();
    Message("inf12");
    table_.Flip();
}

void TBlackJack::Settle()
{
    const auto results = round_.Settle();
    Amount balance = link_.Balance ? link_.Balance() : 0;
    bool wins = false;
    for (int h = kBlackjackHands; h >= 1; --h) {
        const auto& result = results[Index(h)];
        if (!result)
            continue;
        const TPoint at = HandPosition(h);
        const int bet = round_.Hand(h).Bet;
        switch (result->Outcome) {
        case THandOutcome::Natural:
        case THandOutcome::Win: {
            const int second = result->Outcome == THandOutcome::Natural ? RoundHalfEven(1.5 * bet) : bet;
            table_.DrawChipStack(0, at);
            table_.DrawChipStack(bet, {at.X - 15, at.Y});
            table_.DrawChipStack(second, {at.X + 28, at.Y});
            ShowResultLabel(h, result->Label);
            wins = true;
            break;
        }
        case THandOutcome::Lose:
            ShowResultLabel(h, result->Label);
            table_.DrawChipStack(0, at);
            break;
        case THandOutcome::Push: {
            const TPoint s = ProjectPoint(at);
            EraseFromBackground({s.X - 33, s.Y + 72, s.X + 58, s.Y + 92});
            if (auto* fonts = table_.Context().Fonts)
                fonts->DrawScoreText(s.X - 23, s.Y + 72, table_.Screen(), result->Label);
            break;
        }
        }
        if (round_.Hand(h).Insured)
            ShowInsuranceLabel(h, result->InsuranceLabel);
        balance += result->Payout + result->InsurancePayout;
    }
    if (wins && table_.Context().PlaySound)
        table_.Context().PlaySound("e_chips", 0);
    if (link_.SetBalance)
        link_.SetBalance(balance);
    // 6. Online the server's figure replaces the table's own.
    if (table_.Online && link_.GetAccount) {
        balance = link_.GetAccount();
        if (link_.ReplyLost && link_.ReplyLost())
            throw TTableLeft {};
        if (link_.SetBalance)
            link_.SetBalance(balance);
    }
    if (link_.DrawAccount)
        link_.DrawAccount();
    round_.Reset();
    roundOver_ = true;
    phase_ = 4;
    EnableAndDrawButtons();
}

void TBlackJack::ClearTable()
{
    if (table_.Online)
        Send("newgame");
    RestoreTableRows();
    ReturnTableBets();
    round_.Reset();
    roundOver_ = false;
    ShowArrow();
    round_.CurrentHand = 0;
    if (link_.DrawAccount)
        link_.DrawAccount();
    DrawLastBetLabels();
    EnableAndDrawButtons();
}

void TBlackJack::Rebet()
{
    if (lastBets_[0] + lastBets_[1] + lastBets_[2] == 0)
        return;
    for (int& bet : lastBets_)
        bet = std::min(bet, kMaxBoxBet);
    if (table_.Online)
        Send("newgame");
    RestoreTableRows();
    ReturnTableBets();
    round_.Reset();
    ShowArrow();
    roundOver_ = false;
    for (const int box : kBlackjackBoxes) {
        const int last = lastBets_[BoxIndex(box)];
        if (last > 0 && Affords(WholeUnits(last))) {
            Take(WholeUnits(last));
            round_.Hand(box).Bet = last;
            round_.CurrentHand = box;
        }
    }
    if (link_.DrawAccount)
        link_.DrawAccount();
    for (const int box : kBlackjackBoxes)
        table_.DrawChipStack(round_.Hand(box).Bet, HandPosition(box));
    EnableAndDrawButtons();
    if (const auto& play = table_.Context().PlaySound) {
        for (const int box : kBlackjackBoxes) {
            const int bet = round_.Hand(box).Bet;
            if (bet > 0)
                play(SplitChips(bet).size() > 1 ? "e_chips" : "e_chip", 0);
        }
    }
}

// --- Buttons
// ------------------------------------------------------------------------------------------------

void TBlackJack::ApplyButtonRules(TButtonStates& states)
{
    states.ClearButtons();
    const auto on = [&states](std::initializer_list<int> buttons) {
        for (const int button : buttons)
            states.SetEnabled(button, true);
    };
    if (phase_ == 1) {
        on({kNewGameButton, kRebetButton});
        if (AnyBoxBet())
            on({kDealButton});
        return;
    }
    if (phase_ == 4) {
        on({kNewGameButton, kRebetButton});
        return;
    }
    if (roundOver_) {
        if (AnyBoxBet())
            on({kNewGameButton});
        on({kRebetButton});
        return;
    }
    if (round_.CurrentHand < 1 || round_.CurrentHand > kBlackjackHands)
        return;
    round_.OfferInsurance();
    if (round_.InsuranceState == 1) {
        on({kInsuranceButton, kStandButton});
        return;
    }
    const TBlackjackHand& hand = round_.Current();
    on({kDealButton, kStandButton, kSurrenderButton});
    if (hand.Count == 2)
        on({kDoubleButton});
    if (hand.Count == 2 && !hand.Split && CardLowValue(hand.Cards[0]) == CardLowValue(hand.Cards[1]))
        on({kSplitButton});
}

void TBlackJack::EnableAndDrawButtons()
{
    table_.EnableButtons();
    table_.DrawButtons();
    table_.Flip();
}

// --- Resuming
// -------------------------------------------------------------------------------------------------

void TBlackJack::ResumeBlackjackRound(const std::string& original)
{
    if (!original.starts_with("2:"))
        return;
    std::string reply = original;
    std::transform(
        reply.begin(), reply.end(), reply.begin(), [](unsigned char c) { return std::toupper(c); });
    round_.Reset();
    const auto flags = [&reply](std::string_view key, int hand) {
        const auto at = reply.find(key);
        return at != std::string::npos && at + key.size() + Index(hand) - 1 < reply.size()
            && reply[at + key.size() + Index(hand) - 1] == '1';
    };
    if (reply.find("INS=") != std::string::npos)
        round_.InsuranceState = 2;
    table_.CardAngle = 0;
    HideArrow();
    for (int h = 1; h <= kBlackjackHands; ++h) {
        TBlackjackHand& hand = round_.Hand(h);
        hand.Insured = flags("INS=", h);
        hand.Doubled = flags("DBL=", h);
        const std::string key = "B" + std::to_string(h) + "=";
        if (const auto at = reply.find(key); at != std::string::npos) {
            const auto end = reply.find(' ', at);
            const std::string value
                = reply.substr(at + key.size(), end == std::string::npos ? end : end - at - key.size());
            if (!value.empty() && value.size() <= 4
                && value.find_first_not_of("0123456789") == std::string::npos)
                hand.Bet = std::stoi(value);
        }
        if (h % 2 == 1 && hand.Bet > 0)
            hand.Split = round_.Hand(h + 1).Split = true;
    }
    for (int h = 1; h <= kBlackjackHands; ++h) {
        TBlackjackHand& hand = round_.Hand(h);
        if (h % 2 == 0)
            lastBets_[BoxIndex(h)] = hand.Bet;
        for (int slot = 1; slot <= kMaxHandCards; ++slot) {
            const TCardValue card = ParseReplyCard(reply, h, slot);
            if (!IsFace(card))
                break;
            hand.Cards[Index(slot - 1)] = card;
            hand.Count = slot;
        }
        DrawHandAtRest(h);
    }
    if (const auto at = reply.find("D("); at != std::string::npos && at + 3 < reply.size()) {
        const int rank = RankOfCharacter(reply[at + 2]);
        const char suit = reply[at + 3];
        round_.DealerCards[0] = {static_cast<std::uint8_t>(rank),
            static_cast<std::uint8_t>(suit >= '1' && suit <= '4' ? suit - '0' : 1)};
    }
    round_.DealerCount = 1;
    table_.DrawCard(DealerSlot(1), round_.DealerCards[0], true, false);
    table_.DrawCard(DealerSlot(2), kCardBack, true, true);
    dealerFaceDown_[2] = true;
    if (const auto at = reply.find("CH="); at != std::string::npos && at + 3 < reply.size())
        round_.CurrentHand = std::clamp(reply[at + 3] - '0', 0, kBlackjackHands);
    round_.Step = TRoundStep::PlayerTurn;
    ShowArrow();
    phase_ = 2;
    roundOver_ = false;
}

// --- Drawing -----------------------------------------------------------------------------------------------

TPoint TBlackJack::HandPosition(int hand) const
{
    const auto& table = round_.Hand(hand).Split ? kSplitPositions : kRestPositions;
    return table.at(Index(hand));
}

TPoint TBlackJack::SlotPosition(int hand, int slot) const
{
    const TPoint at = HandPosition(hand);
    return {at.X + ((slot - 1) % 3) * 17, at.Y - ((slot - 1) / 3) * 20 - 2 * (slot - 1)};
}

TPoint TBlackJack::DealerSlot(int slot)
{
    return {((slot - 1) % 5) * 20 + ((slot - 1) / 5) * 10 + 1,
        122 - ((slot - 1) % 5) * 4 - ((slot - 1) / 5) * 38};
}

void TBlackJack::DealToHand(int hand, int slot)
{
    bool faceDown = true;
    table_.DealCard(
        slot, false, SlotPosition(hand, slot), round_.Hand(hand).Cards[Index(slot - 1)], faceDown, false);
}

void TBlackJack::DrawHandAtRest(int hand)
{
    const TBlackjackHand& cards = round_.Hand(hand);
    if (cards.Bet > 0)
        table_.DrawChipStack(cards.Bet, HandPosition(hand));
    if (cards.Insured)
        ShowInsuranceLabel(hand, InsuranceText(InsuranceStake(cards.Bet)));
    for (int slot = 1; slot <= cards.Count; ++slot)
        table_.DrawCard(SlotPosition(hand, slot), cards.Cards[Index(slot - 1)], true, false);
    if (cards.Bet > 0 && cards.Count > 0) {
        if (IsNatural(cards.Held(), cards.Split))
            ShowBadge(hand);
        else
            ShowHandTotal(hand);
    }
}

void TBlackJack::ShowHandTotal(int hand)
{
    const TPoint s = ProjectPoint(HandPosition(hand));
    EraseFromBackground({s.X - 33, s.Y + 72, s.X + 58, s.Y + 92});
    const TTotalLabel label = HandTotalLabel(round_.Hand(hand).Held());
    if (auto* fonts = table_.Context().Fonts)
        fonts->DrawScoreText(s.X - 23, s.Y + 72, table_.Screen(), label.Text);
    if (label.Bust) {
        table_.Flip();
        table_.Wait(100);
        Voice("v_bust");
        // The chips leave the table; the bet stays recorded until settlement.
        table_.DrawChipStack(0, HandPosition(hand));
        return;
    }
    for (const auto& voice : label.Voices)
        Voice(voice);
}

void TBlackJack::ShowDealerTotal()
{
    const TTotalLabel label = DealerTotalLabel(round_.DealerHeld());
    const int x = kDealerTotalRight - kScoreCellWidth * static_cast<int>(label.Text.size());
    // The label ends at its right edge, so the longest one (eight cells) bounds what it ever
    // covered; the dealer's cards begin right of it and are left alone.
    EraseFromBackground({kDealerTotalRight - kScoreCellWidth * 8, kDealerTotalTop, kDealerTotalRight,
        kDealerTotalTop + kScoreCellHeight});
    if (auto* fonts = table_.Context().Fonts)
        fonts->DrawScoreText(x, kDealerTotalTop, table_.Screen(), label.Text);
    const bool announce = label.Bust || label.Text == kDealerBlackjackText;
    Voice(label.Voices.front(), announce ? 0 : 2);
}

void TBlackJack::ShowBadge(int hand)
{
    if (badge_.Empty())
        return;
    const TPoint at = HandPosition(hand);
    const TPoint s = ProjectPoint({at.X - 35, at.Y});
    badge_.DrawTo(table_.Screen(), s.X, s.Y);
}

void TBlackJack::ShowResultLabel(int hand, std::string_view text)
{
    const TPoint s = ProjectPoint(HandPosition(hand));
    EraseFromBackground({s.X - 35, s.Y + 72, s.X + 46, s.Y + 92});
    if (auto* fonts = table_.Context().Fonts)
        fonts->DrawTableText(s.X + 5 - fonts->FontTextWidth(text) / 2, s.Y + 72, table_.Screen(), text);
}

void TBlackJack::ShowInsuranceLabel(int hand, std::string_view text)
{
    const TPoint s = ProjectPoint(HandPosition(hand));
    EraseFromBackground({s.X - 23, s.Y + 90, s.X + 88, s.Y + 112});
    if (auto* fonts = table_.Context().Fonts; fonts && !text.empty())
        fonts->DrawTableText(s.X - 23, s.Y + 90, table_.Screen(), text);
}

void TBlackJack::DrawLastBetLabels()
{
    auto* fonts = table_.Context().Fonts;
    if (!fonts)
        return;
    for (std::size_t i = 0; i < lastBets_.size(); ++i) {
        if (lastBets_[i] <= 0)
            continue;
        const std::string text = "last bet: $" + std::to_string(lastBets_[i]);
        fonts->DrawTableText(
            kLastBetLabels[i].X - fonts->FontTextWidth(text) / 2, kLastBetLabels[i].Y, table_.Screen(), text);
    }
}

void TBlackJack::EraseFromBackground(Rect rect)
{
    table_.Screen().CopyRect(rect, table_.Background());
}

void TBlackJack::Message(std::string_view key)
{
    if (link_.DrawMessage)
        link_.DrawMessage(link_.Text ? link_.Text(key) : std::string());
}

void TBlackJack::Voice(const std::string& name, int mode)
{
    auto& context = table_.Context();
    if (voiceAllowed_ && link_.VoiceAnnouncements && link_.VoiceAnnouncements() && context.PlaySound)
        context.PlaySound(name, mode);
}

// A decision was taken: no arrow and no lit buttons while it plays out.
void TBlackJack::QuietTable()
{
    HideArrow();
    table_.ClearButtons();
    table_.DrawButtons();
    table_.Flip();
}

void TBlackJack::HideArrow()
{
    table_.ShowArrow(false);
}

void TBlackJack::ShowArrow()
{
    table_.ShowArrow(true);
}

void TBlackJack::RestoreTableRows()
{
    const Rect rows {0, 0, kScreenWidth, kTableRows};
    table_.Screen().CopyRect(rows, table_.Background());
    table_.TableSnapshot().CopyRect(rows, table_.Background());
}

void TBlackJack::ReturnTableBets()
{
    Amount back = 0;
    for (int h = 1; h <= kBlackjackHands; ++h)
        back += WholeUnits(round_.Hand(h).Bet);
    Take(-back);
}

bool TBlackJack::AnyBoxBet() const
{
    return round_.Hand(2).Bet > 0 || round_.Hand(4).Bet > 0 || round_.Hand(6).Bet > 0;
}

bool TBlackJack::Affords(Amount amount) const
{
    return link_.Balance && link_.Balance() >= amount;
}

void TBlackJack::Take(Amount amount)
{
    if (link_.Balance && link_.SetBalance)
        link_.SetBalance(link_.Balance() - amount);
}

} // namespace korvella
