// The site's pages as HTML: pure functions of what the page shows, no I/O.
#pragma once

#include "base/Amount.h"
#include "server/AccountStore.h"
#include "server/SlotReels.h"
#include "server/web/WebTexts.h"

#include <span>
#include <string>
#include <string_view>

namespace korvella
{

// What every page shares: its language and whether it is shown inside the game (a compact frame without
// the site's header, links keep "fromgame=1").
struct PageFrame {
    WebLanguage Language = WebLanguage::English;
    bool FromGame = false;
};

enum class NoticeKind { None, Good, Bad };
struct Notice {
    NoticeKind Kind = NoticeKind::None;
    std::string_view Text;
};

// The site's style sheet, served at kStyleSheetPath.
inline constexpr std::string_view kStyleSheetPath = "/site.css";
std::string_view StyleSheet();

std::string NewsPage(const PageFrame& frame);
// The slot machine's section shows `slotReturns`, those of the virtual reels the server plays.
std::string RulesPage(const PageFrame& frame, const TSlotReturns& slotReturns);
// The registration form; the name typed before is shown again (escaped), never the password.
std::string RegisterPage(const PageFrame& frame, const Notice& notice, std::string_view typedName);
std::string CashierLoginPage(const PageFrame& frame, const Notice& notice);
std::string CashierPage(const PageFrame& frame, std::string_view playerName, Amount balance,
    std::span<const LedgerEntry> entries);
std::string PasswordHelpPage(const PageFrame& frame);
std::string NotFoundPage(const PageFrame& frame);

// "2026-12-16 22:10:05" in UTC.
std::string LedgerTimeText(std::int64_t unixSeconds);

} // namespace korvella
