// The blackjack table: three boxes against the dealer, offline from the local shoe or online against the
// game server, drawn with the shared card table machine and played by the shared round machine.
#pragma once

#include "base/Amount.h"
#include "games/cards/TCardTable.h"
#include "games/cards/blackjack/BlackjackProtocol.h"
#include "games/cards/blackjack/TBlackjackRound.h"
#include "platform/core/Input.h"

#include <array>
#include <string>
#include <string_view>

namespace korvella
{

// Where a table stands: closed, taking bets, a round in play, or a round settled and shown.
enum class TBlackjackPhase { Closed, Betting, Playing, Settled };

class TBlackJack
{
public:
    // The host outlives the table.
    explicit TBlackJack(TCardTableHost& host);

    // Entry points of the main window.
    void EnterBlackjack();
    void LeaveBlackjack();
    void BlackjackMouseMove(int x, int y);
    void BlackjackMouseDown(platform::MouseButton button, int x, int y);
    void ArrowTick();
    bool Busy() const { return table_.Busy(); }

    // An unfinished round from the "2:" reply to "start=bj"; any other reply leaves the table betting.
    void ResumeBlackjackRound(const std::string& reply);

    // What the table shows, for the tests.
    TCardTable& Table() { return table_; }
    const TBlackjackRound& Round() const { return round_; }
    TBlackjackPhase Phase() const { return phase_; }
    bool RoundOver() const { return roundOver_; }
    const std::array<int, 3>& LastBets() const { return lastBets_; }
    // Where hand 1..6 lies on the table.
    TPoint HandPosition(int hand) const;

private:
    // Actions.
    void PlaceChip(int chip, bool add);
    void Deal();
    void Hit();
    void DoubleDown();
    void Split();
    void Stand();
    void Surrender();
    void TakeInsurance();
    void ClearTable();
    void Rebet();
    // After a decision: the next hand, the insurance answers or the dealer, as the round now stands.
    void Continue();
    void AskInsurance();
    void DealerTurn();
    void Settle();
    void ApplyButtonRules(TButtonStates& states);
    void EnableAndDrawButtons();
    // Leaves in the middle of an action and goes back to the title.
    void Leave(const TTableLeft& why);
    void CloseTable(TLeaveReason reason);

    // Server link.
    void Send(std::string_view command);
    std::string Read();
    // Sends `command` and reads its card reply online; offline there is no reply to read.
    TCardsReply Ask(std::string_view command);
    // Online card `card` of hand `hand` in the reply, offline the shoe's next card.
    TCardValue ReplyCard(const TCardsReply& reply, int hand, int card);

    // Drawing.
    TPoint SlotPosition(int hand, int slot) const;
    static TPoint DealerSlot(int slot);
    void DealToHand(int hand, int slot);
    void DrawHandAtRest(int hand);
    void ShowHandTotal(int hand);
    void ShowDealerTotal();
    void ShowBadge(int hand);
    void ShowResultLabel(int hand, std::string_view text);
    void ShowInsuranceLabel(int hand, std::string_view text);
    void DrawLastBetLabels();
    void EraseFromBackground(platform::Rect rect);
    void Message(std::string_view key);
    void ShowPhaseMessage();
    void Voice(std::string_view name, TSoundMode mode = TSoundMode::Wait);
    void HideArrow();
    void QuietTable();
    void ShowArrow();
    void RestoreTableRows();
    void ReturnTableBets();
    bool AnyBoxBet() const;
    bool Affords(Amount amount) const;
    void Take(Amount amount);

    TCardTableHost& host_;
    TCardTable table_;
    TBlackjackRound round_;
    std::array<bool, kMaxHandCards + 1> dealerFaceDown_ {};
    TBlackjackPhase phase_ = TBlackjackPhase::Closed;
    bool roundOver_ = false;
    std::array<int, 3> lastBets_ {};
    bool voiceAllowed_ = false;
    platform::Bitmap32 badge_;
};

} // namespace korvella
