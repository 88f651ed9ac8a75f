// What differs between the three card tables, as data: one shared table machine reads it.
#pragma once

#include "games/cards/TablePlane.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvella
{

enum class TTableKind { Blackjack, CaribbeanPoker, War };

// How a flip frame puts the table back before drawing the turning card.
enum class TFlipRestore {
    Rows, // rows 0..559 from the snapshot
    LastCard, // only the rectangle of the card drawn last
};

struct TButtonPanelLayout {
    std::string_view PicturePrefix; // the stem of TableButtonPicture
    std::string_view HitMap;
    int Buttons = 0;
    TPoint DrawOrigin;
    TPoint HitOrigin;
    std::vector<TPoint> ProbePoints; // in hit-map pixels, one per button, in button order
};

struct TTableLayout {
    TTableKind Kind = TTableKind::Blackjack;
    std::string_view Name;
    std::uint8_t ScreenType = 0;
    std::string_view StartCommand;
    int BackgroundNumber = 0; // of BackgroundPicture
    int MusicNumber = 0; // of SoundNames::MusicLoop
    bool UsesShoe = false; // blackjack and war deal offline from the shared six-deck shoe
    TPoint DealStart; // table point where a dealt card leaves the shoe ...
    float DealStartAngle = 0; // ... and its turn then
    TFlipRestore FlipRestore = TFlipRestore::Rows;
    // Caribbean poker draws moving cards with the plain (nearest) filter unless the player asked
    // for smooth cards; the other tables always smooth them.
    bool NearestWhileAnimating = false;
    TButtonPanelLayout Panel;
    bool HasArrow = false;
    bool ArrowRestoresFromSnapshot = false;
    std::array<TPoint, 5> TrayChips {}; // table points of tray chips 1..5
    int LargestBet = 0; // dollars per box (war: per main and per tie bet)
};

const TTableLayout& BlackjackLayout();
const TTableLayout& CaribbeanPokerLayout();
const TTableLayout& WarLayout();
const TTableLayout& LayoutOf(TTableKind kind);

} // namespace korvella
