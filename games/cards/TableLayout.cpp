// The three card tables' differences.
#include "games/cards/TableLayout.h"

#include "archive/names/TableEntries.h"

namespace korvella
{

namespace
{

// Tray chips 1..5 as blackjack and war lay them out; Caribbean poker's tray sits a little farther.
constexpr std::array<TPoint, 5> kStandardTray {
    {{-186, -263}, {-226, -249}, {-263, -233}, {-299, -216}, {-334, -197}}};
constexpr std::array<TPoint, 5> kCaribbeanTray {
    {{-187, -265}, {-226, -253}, {-263, -237}, {-300, -219}, {-334, -200}}};

// Blackjack's hit map serves Caribbean poker as well; its first five regions and the one under
// the middle of the lower row are the six poker buttons.
const std::vector<TPoint> kBlackjackProbes {
    {40, 30}, {120, 10}, {200, 10}, {300, 10}, {370, 30}, {130, 40}, {200, 40}, {300, 40}};
const std::vector<TPoint> kCaribbeanProbes {{40, 30}, {120, 10}, {200, 10}, {300, 10}, {370, 30}, {200, 40}};
const std::vector<TPoint> kWarProbes {{104, 18}, {200, 12}, {300, 20}, {168, 43}, {247, 45}};

} // namespace

const TTableLayout& BlackjackLayout()
{
    static const TTableLayout layout {TTableKind::Blackjack, "blackjack", 6, "start=bj", 3, 3, true,
        {300, 217}, 48.0f, TFlipRestore::Rows, false,
        {kBlackjackButtonStem, kBlackjackHitMap, 8, {195, 522}, {194, 523}, kBlackjackProbes}, true, false,
        kStandardTray, 300};
    return layout;
}

const TTableLayout& CaribbeanPokerLayout()
{
    static const TTableLayout layout {TTableKind::CaribbeanPoker, "Caribbean poker", 4, "start=cp", 1, 1,
        false, {292, 217}, 38.0f, TFlipRestore::LastCard, true,
        {kCaribbeanButtonStem, kBlackjackHitMap, 6, {194, 522}, {194, 523}, kCaribbeanProbes}, false, false,
        kCaribbeanTray, 300};
    return layout;
}

const TTableLayout& WarLayout()
{
    static const TTableLayout layout {TTableKind::War, "war", 9, "start=war", 6, 3, true, {300, 217}, 48.0f,
        TFlipRestore::Rows, false, {kWarButtonStem, kWarHitMap, 5, {197, 515}, {197, 515}, kWarProbes}, true,
        true, kStandardTray, 50};
    return layout;
}

const TTableLayout& LayoutOf(TTableKind kind)
{
    switch (kind) {
    case TTableKind::CaribbeanPoker:
        return CaribbeanPokerLayout();
    case TTableKind::War:
        return WarLayout();
    case TTableKind::Blackjack:
        break;
    }
    return BlackjackLayout();
}

} // namespace korvella
