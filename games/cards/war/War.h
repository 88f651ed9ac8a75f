// The casino war table: five boxes with a main and a tie bet each against one dealer card, offline from
// the local shoe or online against the game server, drawn with the shared card table machine.
#pragma once

#include "archive/names/RouletteEntries.h"
#include "base/Amount.h"
#include "games/cards/TCardTable.h"
#include "games/cards/war/WarRules.h"
#include "platform/core/Input.h"

#include <array>
#include <string>
#include <string_view>

namespace korvella
{

// The chip selector beside the tray, borrowed from roulette's pictures.

// Phases of the table.
enum class TWarPhase { Entering, Betting, Dealing, WarDecisions, RoundOver };

class TWar
{
public:
    // The host outlives the table.
    explicit TWar(TCardTableHost& host);

    // Entry points of the main window.
    void EnterWar();
    void LeaveWar(TLeaveReason reason = TLeaveReason::Asked);
    void WarMouseMove(int x, int y);
    void WarMouseDown(platform::MouseButton button, int x, int y);
    void ArrowTick();
    // Busy while an action runs, and while a dealt round waits for its war decisions: the exit button is
    // held off until every chip on the table has its result.
    bool Busy() const;

    // What the table shows, for the tests.
    TCardTable& Table() { return table_; }
    const TWarRound& Round() const { return round_; }
    TWarPhase Phase() const { return phase_; }
    int SelectedChip() const { return selectedChip_; }
    int CurrentBox() const { return currentBox_; }
    // The chips lying on the table (the bets while betting, the results once dealt).
    const TWarBets& OnTable() const { return onTable_; }
    const TWarBets& LastBets() const { return lastBets_; }
    // Online, once a round is over: its results are in the balance the server gave.
    bool ResultsPaid() const { return resultsPaid_; }
    // Where box 1..5's main bet lies, and the screen squares its bets are clicked in.
    static TPoint BoxPosition(int box);
    static TPoint MainSquareCentre(int box);
    static TPoint TieSquareCentre(int box);
    static TPoint ChipSelectorCentre(int chip);

private:
    // Actions.
    void PlaceWarBet(int box, bool tie, bool add);
    void SelectChip(int chip);
    void Deal();
    void NextWarBox();
    void GoToWar();
    void SurrenderWar();
    void ClearTable();
    void Rebet();
    void EndRound();
    void ReturnTableChips();
    void ResetBoxes();
    void ApplyButtonRules(TButtonStates& states);
    void EnableAndDrawButtons();
    // Leaves in the middle of an action (the server settles its round) and goes back to the title.
    void Leave(const TTableLeft& why);

    // Server link.
    void Send(std::string_view command);
    std::vector<std::string> ReadLines(int count);

    // Drawing.
    void DrawWarStacks(int box);
    void DrawChipSelector();
    void DealToBox(int box, int slot, TCardValue card);
    void DealToDealer(int slot, TCardValue card, bool staysFaceDown);
    static TPoint BoxSlot(int box, int slot);
    static TPoint DealerSlot(int slot);
    void RestoreTableRows();
    void Message(std::string_view key);
    void ShowPhaseMessage();
    void Sound(std::string_view name);
    bool Affords(Amount amount) const;
    void Take(Amount amount);
    void DrawAccount();
    void SyncFromRound(int box);

    TCardTableHost& host_;
    TCardTable table_;
    TWarRound round_;
    TWarPhase phase_ = TWarPhase::Entering;
    TWarBets onTable_ {};
    TWarBets lastBets_ {};
    int currentBox_ = 0;
    int selectedChip_ = 1;
    // Online, the results of a finished round are already in the balance the server gave.
    bool resultsPaid_ = false;
    platform::Bitmap32 selector_;
};

} // namespace korvella
