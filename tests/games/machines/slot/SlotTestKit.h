// What the slot machine's tests share: the generated pictures read from the resource archive, and a quiet
// host whose waits move the machine's clock.
#pragma once

#include "games/host/TNullGameHost.h"
#include "games/machines/slot/Slot.h"

#include <string_view>

namespace korvella::testing
{

// A picture of the resource archive, decoded.
platform::DecodeResult SlotArchivePicture(std::string_view entry);

class TSlotTestHost : public TNullGameHost
{
public:
    TSlotTestHost();
    platform::DecodeResult ReadPicture(std::string_view entry) override { return SlotArchivePicture(entry); }

    // The machine's clock: every wait moves it, and tests move it on their own.
    std::uint32_t Now() const { return static_cast<std::uint32_t>(Waited) + Later; }
    std::uint32_t Later = 0;

    platform::Surface ScreenSurface;
    platform::Surface BackgroundPicture;
};

// Steps the machine 15 ms at a time until its reels rest and the win is counted (bounded).
void RunSpinToEnd(TSlot& machine, TSlotTestHost& host);

// Clicks at the places the player uses.
inline constexpr int kButtonsY = 510;
inline void ClickMaxLines(TSlot& machine)
{
    machine.SlotClick(330, kButtonsY);
}
inline void ClickSpin(TSlot& machine)
{
    machine.SlotClick(400, kButtonsY);
}
inline void ClickAddLine(TSlot& machine)
{
    machine.SlotClick(480, kButtonsY);
}
inline void ClickClear(TSlot& machine)
{
    machine.SlotClick(550, kButtonsY);
}
inline void ClickCoin(TSlot& machine, int coin)
{
    machine.SlotClick(715, 336 + 30 * (coin - 1) + 10);
}

} // namespace korvella::testing
