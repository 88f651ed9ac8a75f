// The blackjack table: three boxes against the dealer, offline from the local shoe or online against the
// game server, drawn with the shared card table machine and played by the shared round machine.
#pragma once

#include "base/Amount.h"
#include "games/cards/TBlackjackRound.h"
#include "games/cards/TCardTable.h"
#include "games/cards/TCardTableLink.h"
#include "platform/core/Input.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace korvella
{

// What blackjack takes from the rest of the client besides the card table's context.
using TBlackjackLink = TCardTableLink;

inline constexpr std::string_view kBadgePicture = "pix\\BlackJack\\BJpic.bmp";
inline constexpr std::string_view kBadgeMaskPicture = "pix\\BlackJack\\BJpica.bmp";

class TBlackJack
{
public:
    TBlackJack(TCardTableContext context, TBlackjackLink link);

    // Entry points of the main window.
    void EnterBlackjack();
    void LeaveBlackjack();
    void BlackjackMouseMove(int x, int y);
    void BlackjackMouseDown(platform::MouseButton button, int x, int y);
    void ArrowTick();
    bool Busy() const { return table_.Busy(); }

    // An unfinished round from the "2:" reply to "start=bj".
    void ResumeBlackjackRound(const std::string& reply);

    // What the table shows, for the tests.
    TCardTable& Table() { return table_; }
    const TBlackjackRound& Round() const { return round_; }
    int Phase() const { return phase_; }
    bool RoundOver() const { return roundOver_; }
    const std::array<int, 3>& LastBets() const { return lastBets_; }
    // Where hand 1..6 lies on the table.
    TPoint HandPosition(int hand) const;

private:
    // Thrown when a send fails, the connection is lost or the server refuses: the action stops and
    // the table is left.
    struct TTableLeft {
    };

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
    void Leave();

    // Server link.
    void Send(const std::string& command);
    std::string Read();
    // Sends `command` and reads its reply online; offline there is no reply to read.
    std::string Ask(const std::string& command);
    TCardValue ReplyCard(const std::string& reply, int hand, int card);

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
    void Voice(const std::string& name, int mode = 2);
    void HideArrow();
    void QuietTable();
    void ShowArrow();
    void RestoreTableRows();
    void ReturnTableBets();
    bool AnyBoxBet() const;
    bool Affords(Amount amount) const;
    void Take(Amount amount);

    TCardTable table_;
    TBlackjackLink link_;
    TBlackjackRound round_;
    std::array<bool, kMaxHandCards + 1> dealerFaceDown_ {};
    int phase_ = 0;
    bool roundOver_ = false;
    std::array<int, 3> lastBets_ {};
    bool voiceAllowed_ = false;
    platform::Bitmap32 badge_;
};

} // namespace korvella
