// Building the pages' addresses and the cashier's login form.
#include "web/WebPageAddresses.h"

#include "net/WebAddress.h"
#include "platform/text/Cp1251.h"
#include "platform/text/HtmlText.h"

namespace korvella
{

namespace
{

std::string_view ModuleOf(WebPage page)
{
    switch (page) {
    case WebPage::News:
        return "news";
    case WebPage::Help:
        return "faq";
    case WebPage::Registration:
        return "reg";
    case WebPage::Cashier:
        return "csh";
    }
    return "news";
}

} // namespace

std::optional<std::string> WebPageAddress(std::string_view host, WebPage page, std::uint8_t language)
{
    return BuildWebAddress("https", host, {"index.php"},
        {{"module", std::string(ModuleOf(page))}, {"lang", LanguageFolder(language)}, {"fromgame", "1"}});
}

std::optional<std::string> WebSiteAddress(std::string_view host)
{
    return BuildWebAddress("https", host, {});
}

std::string CashierLoginPage(
    std::string_view nameCp1251, std::string_view passwordCp1251, std::uint8_t language)
{
    using platform::EscapeHtml;
    const std::string action
        = "/index.php?module=csh&amp;lang=" + LanguageFolder(language) + "&amp;fromgame=1";
    // Submitted before the page has loaded, the form replaces this page in the history instead of adding
    // to it, so going back never posts it again.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"background:#0a1226\">"
           "<form id=\"login\" method=\"post\" accept-charset=\"utf-8\" action=\""
        + action + "\"><input type=\"hidden\" name=\"user\" value=\""
        + EscapeHtml(platform::Cp1251ToUtf8(nameCp1251)) + "\"><input type=\"hidden\" name=\"pass\" value=\""
        + EscapeHtml(platform::Cp1251ToUtf8(passwordCp1251))
        + "\"></form><script>document.getElementById(\"login\").submit();</script></body></html>";
}

} // namespace korvella
