// The video poker machine: one five-card hand of jacks or better with holds, a draw and a double-up,
// played offline from a local deck or online against the game server, drawn straight onto the back
// surface from the machine's pictures.
#pragma once

#include "games/common/Deck.h"
#include "games/host/TGameHost.h"
#include "games/machines/vpoker/VpokerLayout.h"
#include "games/machines/vpoker/VpokerProtocol.h"
#include "games/machines/vpoker/VpokerRules.h"
#include "platform/video/Surface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvella
{

// The machine's pictures, each loaded on entry and released on leaving.
struct TVpokerPictures {
    platform::Surface LitButtons;
    platform::Surface PressedButtons;
    platform::Surface Cards;
    platform::Surface HoldMarker;
    platform::Surface PayTable;
    platform::Surface Digits;
    platform::Surface CreditPanel;
    platform::Surface WinLabels;
    platform::Surface DrawPrompt;
};

struct TVpokerSlot {
    TCardValue Card = kCardBack;
    bool FaceDown = false;
    bool Held = false;
};

struct TVpokerButtonState {
    bool Pressed = false;
    std::uint64_t PressTime = 0;
    bool Lit = false;
};

class TVpoker
{
public:
    // Offline deals come from `random` (tests pass a fixed seed).
    explicit TVpoker(
        TGameHost& host, std::unique_ptr<TRandomSource> random = std::make_unique<TSeededRandom>());

    // Entry points of the main window.
    void StartVideoPoker();
    void LeaveVideoPoker();
    void VideoPokerClick(int x, int y);
    void VideoPokerTick();
    // True while an action runs (it may be waiting for the server): the exit button waits.
    bool Busy() const { return busy_ > 0; }

    // What the machine shows, for the tests.
    bool Entered() const { return entered_; }
    bool Online() const { return online_; }
    const std::array<TVpokerSlot, kVpokerCards>& Hand() const { return hand_; }
    int BetIndex() const { return betIndex_; }
    int HandState() const { return handState_; }
    bool WinPending() const { return winPending_; }
    bool DoubleActive() const { return doubleActive_; }
    Amount Win() const { return win_; }
    bool Lit(TVpokerButton button) const { return Button(button).Lit; }
    bool Pressed(TVpokerButton button) const { return Button(button).Pressed; }
    // The pay table row lit for the last winning hand (its hand rank), or nothing.
    std::optional<int> LitPayRow() const { return litRank_; }
    // How many balance steps the last taken win was counted in.
    int LastCountSteps() const { return lastCountSteps_; }

private:
    // Thrown when a command cannot be sent or its reply holds no readable card: the action stops
    // and the machine is left (the server keeps an unfinished hand for the next entry).
    struct TMachineLeft {
    };

    // Actions.
    void DealOrDraw();
    void TakeWin();
    void DoubleUp();
    void BetStep(TVpokerButton button, int direction);
    void CardButton(int position);
    void ResumeRound(const std::string& reply);
    void PressButton(TVpokerButton button);
    void FinishDeal();
    void FinishDraw();
    void SettleDouble(int picked);
    void Leave();

    // Cards: from the server's reply online, from the local deck offline.
    std::vector<TCardValue> Ask(const std::string& command, int cards);
    void Send(const std::string& command);
    TCardValue ReadCard();
    void ShuffleDeck();
    void ShowCard(int position, TCardValue card);
    TVpokerHand Cards() const;

    // Drawing.
    void DrawCards();
    void DrawCard(int position);
    void DrawButtonPanel();
    void DrawPayTable();
    void DrawCreditPanel();
    void ClearWinArea();
    void DrawWinPanel(bool counting);
    void DrawPrompt();
    void DrawVpDigits(int x, int y, std::string_view text);
    void DrawAccount();
    void Flip() { host_.Flip(); }
    void Play(std::string_view sound) { host_.PlaySound(sound, TSoundMode::Once); }

    // Buttons and time.
    TVpokerButtonState& Button(TVpokerButton button) { return buttons_[static_cast<std::size_t>(button)]; }
    const TVpokerButtonState& Button(TVpokerButton button) const
    {
        return buttons_[static_cast<std::size_t>(button)];
    }
    void Light(TVpokerButton button, bool lit = true) { Button(button).Lit = lit; }
    void UnlightAll();
    void WaitTicks(std::uint32_t ms);
    void ReleaseButtons();

    Amount Balance() { return host_.Balance(); }
    platform::Surface* Screen() { return host_.BackSurface(); }

    TGameHost& host_;
    std::unique_ptr<TVpokerPictures> pictures_;
    platform::Surface background_;
    std::array<TVpokerSlot, kVpokerCards> hand_ {};
    std::array<TVpokerButtonState, kVpokerButtons> buttons_ {};
    // The offline deck: 52 cards dealt in turn, shuffled again once they run out.
    std::unique_ptr<TRandomSource> random_;
    TShoe deck_ {1};
    int betIndex_ = kEntryBetIndex;
    int handState_ = 0;
    bool winPending_ = false;
    bool doubleActive_ = false;
    Amount win_ = 0;
    std::optional<int> litRank_;
    bool entered_ = false;
    bool online_ = false;
    int busy_ = 0;
    std::uint64_t clock_ = 0;
    int lastCountSteps_ = 0;
};

} // namespace korvella
