// What the roulette table tests share: the generated pictures read from the resource archive, a quiet host
// whose exit path leaves the table as the main window does, a wheel that lands the ball at once, and the
// clicks and pixel checks the tests are written in.
#pragma once

#include "games/host/TNullGameHost.h"
#include "games/machines/roulette/Roulette.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvella::testing
{

// Every roulette picture of the resource archive, decoded.
platform::DecodeResult ArchivePicture(std::string_view entry);

class TRouletteTestHost : public TNullGameHost
{
public:
    platform::DecodeResult ReadPicture(std::string_view entry) override { return ArchivePicture(entry); }
    std::string ReadReply() override
    {
        if (DuringRead) {
            // Once: what arrives while the reply is awaited.
            auto during = std::move(DuringRead);
            DuringRead = nullptr;
            during();
        }
        return TNullGameHost::ReadReply();
    }
    // The main window's exit path: the wheel stops, the table is left, the title comes back.
    void ReturnToTitle() override
    {
        ++ReturnedToTitle;
        if (Table)
            Table->LeaveRoulette();
    }

    std::function<void()> DuringRead;
    TRoulette* Table = nullptr;
};

// Lands the ball on the number at once, as the wheel does at the end of its animation.
class TInstantWheel : public TRouletteWheelLink
{
public:
    void LoadTrack() override { ++Loads; }
    void StartWheelSpin(int number) override
    {
        Spins.push_back(number);
        if (Table)
            Table->RouletteResult(number);
    }

    TRoulette* Table = nullptr;
    std::vector<int> Spins;
    int Loads = 0;
};

class TRouletteTableTest : public ::testing::Test
{
protected:
    TRouletteTableTest();

    // Shows the table picture and starts the table, offline or online with the replies to come.
    void Enter();
    void EnterOnline(std::vector<std::string> replies);
    // Leaves the table if needed and puts the host back to a fresh player with 1000.
    void Reset();

    void SelectChip(int value);
    void ClickSpot(int spot, platform::MouseButton button = platform::MouseButton::Left);
    void PressButton(int button);
    void PressSpin() { PressButton(kSpinButton); }

    std::uint16_t ScreenAt(int spot) const;
    bool ChipDrawnAt(int spot) const;
    bool MarkerShownOn(int number) const;
    bool HistoryRowShows(int row, int number) const;

    platform::Surface screen {800, 600};
    platform::Surface tableBackground;
    TRouletteTestHost host;
    TInstantWheel wheel;
    TRoulette table;
};

} // namespace korvella::testing
