// The Caribbean stud table: an ante against the dealer's five cards, up to two paid exchanges, then fold
// or call; offline from its own 52-card deck, online against the game server. Drawn with the shared card
// table machine; the rules and the lines it speaks are the game's own pure pieces.
#pragma once

#include "base/Amount.h"
#include "games/cards/TCardTable.h"
#include "games/cards/caribbean/CaribbeanProtocol.h"
#include "games/cards/caribbean/CaribbeanRules.h"
#include "games/common/Deck.h"
#include "platform/core/Input.h"
#include "platform/video/Bitmap32.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace korvella
{

// The table's phases: entering, betting the ante, playing the dealt hand, settled.
enum class CaribbeanPhase { Entering = 0, Betting = 1, Playing = 2, Settled = 3 };

class TCPoker
{
public:
    // The host outlives the table; `random` is the offline deck's source (tests pass a fixed seed).
    explicit TCPoker(
        TCardTableHost& host, std::unique_ptr<TRandomSource> random = std::make_unique<TSeededRandom>());

    // Entry points of the main window.
    void EnterCaribbean();
    void LeaveCaribbean(TLeaveReason reason = TLeaveReason::Asked);
    void CaribbeanMouseMove(int x, int y);
    void CaribbeanMouseDown(platform::MouseButton button, int x, int y);
    bool Busy() const { return table_.Busy(); }

    // An unfinished round from the "2:" reply to "start=cp"; false when the reply restores none.
    bool ResumeCaribbeanRound(std::string_view reply);

    // What the table shows, for the tests.
    TCardTable& Table() { return table_; }
    CaribbeanPhase Phase() const { return phase_; }
    int Ante() const { return ante_; }
    int LastAnte() const { return lastAnte_; }
    int ExchangeCount() const { return exchangeCount_; }
    std::int64_t ExchangeCostShown() const { return cost_; }
    const TCaribbeanHand& PlayerCards() const { return player_; }
    const TCaribbeanHand& DealerCards() const { return dealer_; }
    const std::array<bool, kCaribbeanCards>& Chosen() const { return playerDown_; }
    const std::array<bool, kCaribbeanCards>& DealerFaceDown() const { return dealerDown_; }
    const std::string& Label() const { return label_; }
    // The hand pictures last shown for the player and the dealer (0 for none).
    int PlayerPicture() const { return playerPicture_; }
    int DealerPicture() const { return dealerPicture_; }

    static TPoint PlayerSlot(int k);
    static TPoint DealerSlot(int k);
    // The player column 1..5 under a screen point, 0 for none.
    static int PlayerColumnAt(int x, int y);

private:
    // Actions.
    void PlaceChip(int chip, bool add);
    void Deal();
    void ChooseCard(int column);
    void Exchange();
    void Call();
    void Fold();
    void ClearTable();
    void Rebet();
    void RevealDealer(const std::array<TCardValue, 4>& hidden);
    void SettleCaribbean();
    void ApplyButtonRules(TButtonStates& states);
    void EnableAndDrawButtons();
    // Leaves in the middle of an action and goes back to the title.
    void Leave(const TTableLeft& why);
    // A refused command: what the action took from the displayed balance goes back, the server's
    // balance replaces it online, and the table is left when its round no longer matches the server's.
    void Refused(Amount giveBack, bool leave);

    // Server link.
    std::string Ask(const std::string& command);

    // Drawing.
    void DealTo(int k, bool toDealer);
    void DiscardCard(int k);
    void SweepCards();
    void DrawHandsAtRest();
    void DrawAnteStack(long long amount, TPoint at);
    void ShowHandPicture(int rank, bool dealer);
    void ShowLabel(const std::string& text);
    void ShowCostLabel();
    void ErasePlayerColumn(int k);
    void EraseDealerColumn(int k);
    void RestoreTableRows();
    void Message(std::string_view key);
    void Voice(std::string_view name);
    void PlaySound(std::string_view name);

    // Money.
    bool Affords(Amount amount);
    void Take(Amount amount);
    int ChosenCount() const;
    TCardValue NextOfflineCard();

    TCardTableHost& host_;
    TCardTable table_;
    std::unique_ptr<TRandomSource> random_;
    // The offline deck.
    TShoe deck_ {1};
    std::array<platform::Bitmap32, 12> handPictures_;
    bool picturesLoaded_ = false;

    CaribbeanPhase phase_ = CaribbeanPhase::Entering;
    int ante_ = 0;
    int lastAnte_ = 0;
    int exchangeCount_ = 0;
    std::int64_t cost_ = 0;
    bool sweep_ = false;
    TCaribbeanHand player_ {};
    TCaribbeanHand dealer_ {};
    // A player card face down is a card chosen for exchange.
    std::array<bool, kCaribbeanCards> playerDown_ {};
    std::array<bool, kCaribbeanCards> dealerDown_ {};
    std::string label_;
    platform::Rect labelRect_ {};
    int playerPicture_ = 0;
    int dealerPicture_ = 0;
};

} // namespace korvella
