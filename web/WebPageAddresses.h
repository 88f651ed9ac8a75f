// Addresses of the casino site's pages as the game shows them, and the form that logs in to its cashier.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

enum class WebPage { News, Help, Registration, Cashier };

// https://host/index.php?module=news|faq|reg|csh&lang=en|ru&fromgame=1; nothing for an unusable host. The
// cashier's address carries no name or password: its login travels in CashierLoginPage's form body.
std::optional<std::string> WebPageAddress(std::string_view host, WebPage page, std::uint8_t language);

// https://host/: the address the cashier's login page is loaded as, so its form posts to the site.
std::optional<std::string> WebSiteAddress(std::string_view host);

// A page that posts the player's name and password (Windows-1251, as typed) to the cashier as soon as it
// is loaded; the site answers with its session cookie and a redirect to the cashier's plain address.
std::string CashierLoginPage(
    std::string_view nameCp1251, std::string_view passwordCp1251, std::uint8_t language);

} // namespace korvella
