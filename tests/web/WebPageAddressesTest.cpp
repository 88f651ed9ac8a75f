// The pages' addresses, the cashier's login form and where the view lies in a scaled window.
#include "web/WebPageAddresses.h"

#include "platform/core/Letterbox.h"
#include "web/TBrowser.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

TEST(WebPageAddressesTest, EveryPageOverHttpsInTheLanguageAndNothingForABadHost)
{
    struct Case {
        WebPage Page;
        std::uint8_t Language;
        const char* Expected;
    };
    // Language 0 gives lang=en and 1 gives lang=ru; the host's port is kept in each address.
    const Case cases[] {
        {WebPage::News, 0, "https://casino.example:8443/index.php?module=news&lang=en&fromgame=1"},
        {WebPage::Help, 1, "https://casino.example:8443/index.php?module=faq&lang=ru&fromgame=1"},
        {WebPage::Registration, 0, "https://casino.example:8443/index.php?module=reg&lang=en&fromgame=1"},
        {WebPage::Cashier, 1, "https://casino.example:8443/index.php?module=csh&lang=ru&fromgame=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebPageAddress("casino.example:8443", c.Page, c.Language), c.Expected);
    // A host with no port gives the site root with a closing slash.
    EXPECT_EQ(WebSiteAddress("casino.example"), "https://casino.example/");
    // An empty host, or one with a path and query, a space or a user part, gives no address at
    // all.
    for (const char* host : {"", "evil.example/path?x=", "a b", "user@host"})
        EXPECT_FALSE(WebPageAddress(host, WebPage::News, 0)) << host;
}

TEST(WebPageAddressesTest, TheCashierFormCarriesTheCredentialsEscapedInItsBodyOnly)
{
    // "Пароль" in Windows-1251, with characters that would end an attribute or start markup.
    const std::string password = "\xcf\xe0\xf0\xee\xeb\xfc\"><script>&";
    const std::string page = CashierLoginPage("ann\"'<b>", password, 1);
    EXPECT_NE(page.find("method=\"post\""), std::string::npos);
    // Language 1 puts lang=ru in the form's action, and the ampersands in the attribute are
    // escaped.
    EXPECT_NE(page.find("action=\"/index.php?module=csh&amp;lang=ru&amp;fromgame=1\""), std::string::npos);
    // Quotes, the apostrophe and angle brackets in the user name become entities inside the value
    // attribute.
    EXPECT_NE(page.find("value=\"ann&quot;&#39;&lt;b&gt;\""), std::string::npos);
    EXPECT_NE(page.find("value=\"Пароль&quot;&gt;&lt;script&gt;&amp;\""), std::string::npos);
    // The user's markup never appears raw, and the password is not sent as a pass= field in any
    // query.
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("pass="), std::string::npos);
}

TEST(WebPageAddressesTest, TheViewFollowsTheScreenIntoAScaledWindow)
{
    // An 800 x 604 screen shown at its own size gives zoom 1, with the view at (315, 67) and 464 x
    // 418 in size.
    const TBrowserPlacement same
        = TBrowser::Placement(platform::Letterbox(800, 604, 800, 604, platform::ScaleMode::Sharp));
    EXPECT_EQ(same.Bounds.Left, 315);
    EXPECT_EQ(same.Bounds.Top, 67);
    EXPECT_EQ(same.Bounds.Width(), 464);
    EXPECT_EQ(same.Bounds.Height(), 418);
    EXPECT_DOUBLE_EQ(same.Zoom, 1.0);
    // Doubling 800 x 600 into 1600 x 1200 doubles every figure: left 315 x 2 = 630, top 67 x 2 =
    // 134, width 464 x 2 = 928.
    const TBrowserPlacement doubled
        = TBrowser::Placement(platform::Letterbox(800, 600, 1600, 1200, platform::ScaleMode::Sharp));
    EXPECT_EQ(doubled.Bounds.Left, 630);
    EXPECT_EQ(doubled.Bounds.Top, 134);
    EXPECT_EQ(doubled.Bounds.Width(), 928);
    EXPECT_DOUBLE_EQ(doubled.Zoom, 2.0);
}

} // namespace
} // namespace korvella
