// The casino web site over loopback HTTPS: pages in both languages, registration against hostile names,
// the cashier's login, session and ledger, rate limits, and what never reaches the address or the log.
#include "server/web/WebSite.h"

#include "server/CertificateAuthority.h"
#include "server/SqliteAccountStore.h"
#include "server/web/RulesPage.h"
#include "tests/server/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <vector>

namespace korvella
{
namespace
{

// A slot return other than the default, to see the setting reach the rules page.
constexpr int kOtherSlotReturn = 9000;

// Members are built in declaration order, so the temporary folder and in-memory store exist before
// the body fills in files and starts the site. Being declared last, site is destroyed first, while
// the log and its mutex that the AccessLog callback writes to still exist.
class WebSiteTest : public ::testing::Test
{
protected:
    WebSiteTest()
        : store(":memory:")
        , limiter(TestLimits())
    {
        files.Dir = dir.Path();
        CertificateAuthority::CreateLocal(files);
        site = std::make_unique<WebSite>(store, limiter, Config());
        site->Start();
    }

    // Three free failures and a 60-second first delay: within one test, the fourth login attempt
    // on an account lands inside the delay and is answered 429.
    static LoginLimits TestLimits()
    {
        LoginLimits limits;
        limits.FreeFailures = 3;
        limits.FirstDelay = std::chrono::seconds(60);
        return limits;
    }

    // The lowest hashing cost keeps each registration short. SlotReturn is set off its default so
    // the rules page can be checked against it. Every access-log line is appended under logGuard,
    // because the site writes lines on its own threads while the test thread reads them through
    // Log().
    WebSiteConfig Config()
    {
        WebSiteConfig config;
        config.BindAddress = "127.0.0.1";
        config.Certificate = files.Certificate();
        config.Key = files.Key();
        config.Accounts.HashCost = PasswordHasher::MinimumCost();
        config.SlotReturn = kOtherSlotReturn;
        config.AccessLog = [this](std::string_view line) {
            const std::lock_guard lock(logGuard);
            log.emplace_back(line);
        };
        return config;
    }

    // Each request gets a fresh client that verifies the server against the local authority's
    // certificate. The five-second timeouts turn a hung site into a failed result instead of a
    // blocked test.
    std::unique_ptr<httplib::SSLClient> Client()
    {
        auto client = std::make_unique<httplib::SSLClient>("localhost", site->Port());
        client->set_ca_cert_path(files.CaCertificate().c_str());
        client->enable_server_certificate_verification(true);
        client->set_connection_timeout(5);
        client->set_read_timeout(5);
        return client;
    }

    // An empty cookie sends no Cookie header at all, so requests without a session carry none.
    httplib::Result Post(
        std::string_view address, const httplib::Params& form, const std::string& cookie = "")
    {
        auto client = Client();
        httplib::Headers headers;
        if (!cookie.empty())
            headers.emplace("Cookie", cookie);
        return client->Post(std::string(address), headers, form);
    }

    httplib::Result Get(std::string_view address, const std::string& cookie = "")
    {
        auto client = Client();
        httplib::Headers headers;
        if (!cookie.empty())
            headers.emplace("Cookie", cookie);
        return client->Get(std::string(address), headers);
    }

    int Register(const std::string& name, const std::string& password)
    {
        const auto result = Post(
            "/index.php?module=reg&lang=en", {{"user", name}, {"pass", password}, {"pass2", password}});
        // -1 stands for no response, so a broken connection never equals an expected status.
        return result ? result->status : -1;
    }

    // Logs in to the cashier; the cookie ("name=token") when the site gave one.
    std::string CashierCookie(const std::string& name, const std::string& password)
    {
        const auto result
            = Post("/index.php?module=csh&lang=en&fromgame=1", {{"user", name}, {"pass", password}});
        // Only a 303 redirect means a successful login, so anything else yields an empty string.
        if (!result || result->status != 303)
            return {};
        const std::string setCookie = result->get_header_value("Set-Cookie");
        // Cutting at the first ';' drops the attributes: "korvella_cashier=abc; HttpOnly; Secure"
        // becomes "korvella_cashier=abc", ready to send back as a Cookie header.
        return setCookie.substr(0, setCookie.find(';'));
    }

    std::string Log()
    {
        const std::lock_guard lock(logGuard);
        std::string all;
        for (const auto& line : log)
            all += line + "\n";
        return all;
    }

    TempDir dir;
    ServerFiles files;
    SqliteAccountStore store;
    LoginLimiter limiter;
    std::mutex logGuard;
    std::vector<std::string> log;
    std::unique_ptr<WebSite> site;
};

TEST_F(WebSiteTest, ServesEveryPageInBothLanguages)
{
    struct Case {
        const char* Address;
        const char* Expected;
    };
    const Case cases[] {
        {"/index.php?module=news&lang=en&fromgame=1", "Six tables are open"},
        {"/index.php?module=news&lang=ru&fromgame=1", "Открыты шесть столов"},
        {"/index.php?module=faq&lang=en", "Royal Flush"},
        {"/index.php?module=faq&lang=ru", "Роял-флеш"},
        {"/index.php?module=reg&lang=en&fromgame=1", "name=\"pass2\""},
        {"/index.php?module=reg&lang=ru", "Зарегистрироваться"},
        {"/index.php?module=csh&lang=en", "name=\"pass\""},
        {"/index.php?module=csh&lang=ru", "Войти"},
    };
    for (const auto& c : cases) {
        const auto result = Get(c.Address);
        ASSERT_TRUE(result) << c.Address;
        EXPECT_EQ(result->status, 200) << c.Address;
        EXPECT_NE(result->body.find(c.Expected), std::string::npos) << c.Address;
        // Every page, whatever its language, must carry a policy that denies all sources by
        // default.
        EXPECT_NE(result->get_header_value("Content-Security-Policy").find("default-src 'none'"),
            std::string::npos);
    }
    // The rules page covers all six games, with pay figures from the rules themselves.
    const auto rules = Get("/index.php?module=faq&lang=en");
    for (const char* game : {"Blackjack", "Caribbean stud poker", "Casino war", "Video poker", "Roulette",
             "Slot machine", "35 : 1", "100 : 1", "250 × bet"})
        EXPECT_NE(rules->body.find(game), std::string::npos) << game;
    // The slot's returns are those of the reels the server plays for its setting.
    EXPECT_NE(rules->body.find(
                  RulesSectionsHtml(WebLanguage::English, SlotReturns(ChooseSlotWeights(kOtherSlotReturn)))),
        std::string::npos);
    // An unknown module, even one carrying markup, is answered 404 rather than echoed into a page.
    EXPECT_EQ(Get("/index.php?module=<script>")->status, 404);
    EXPECT_EQ(Get("/elsewhere")->status, 404);
    EXPECT_EQ(Get("/site.css")->status, 200);
    // The login page's registration and password-help addresses.
    EXPECT_EQ(Get("/ru/register.html")->get_header_value("Location"), "/index.php?module=reg&lang=ru");
    EXPECT_NE(Get("/en/password.html")->body.find("Forgotten password"), std::string::npos);
}

TEST_F(WebSiteTest, RegistrationRefusesHostileNamesAndKeepsTheStoreSound)
{
    struct Case {
        std::string Name;
        std::string Password;
        int Status;
    };
    // The 65-character name is over the length limit, and the 100000-byte one is refused as too
    // large before it is read as a name. Control characters, a leading space, a colon, an empty
    // name, and a seven-character or tab-bearing password are each refused 400. The SQL-looking,
    // markup and Cyrillic names are accepted as plain text.
    const Case cases[] {
        {std::string(65, 'a'), "password1", 400},
        {std::string(100000, 'b'), "password1", 413},
        {"bell\x07name", "password1", 400},
        {"new\nline", "password1", 400},
        {" padded", "password1", 400},
        {"colon:name", "password1", 400},
        {"", "password1", 400},
        {"\xff\xfe", "password1", 400},
        {"shortpass", "seven77", 400},
        {"controlpass", "pass\tword1", 400},
        {"Robert'); DROP TABLE accounts;--", "password1", 200},
        {"<b>bold</b>", "password1", 200},
        {"Иван Петров", "пароль-на-русском", 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Register(c.Name, c.Password), c.Status) << c.Name.substr(0, 40);

    // Taken, also when typed in another Unicode form of the same letters.
    EXPECT_EQ(Register("Иван Петров", "password1"), 409);
    EXPECT_EQ(Register("<b>bold</b>", "password1"), 409);
    // With pass2 unlike pass, registration is refused even though the name is free.
    const auto differ
        = Post("/index.php?module=reg", {{"user", "differ"}, {"pass", "password1"}, {"pass2", "password2"}});
    EXPECT_EQ(differ->status, 400);

    // The SQL-looking name is just a name: the accounts are all there and it logs in.
    const auto sqlLooking = store.FindAccount("Robert'); DROP TABLE accounts;--");
    ASSERT_TRUE(sqlLooking);
    // A new account starts with 1000 whole units.
    EXPECT_EQ(sqlLooking->Balance, 1000 * kAmountUnit);
    EXPECT_TRUE(store.FindAccount("Иван Петров"));
    EXPECT_FALSE(CashierCookie("Robert'); DROP TABLE accounts;--", "password1").empty());
    // Echoed names are escaped.
    const auto again = Post(
        "/index.php?module=reg", {{"user", "<b>bold</b>"}, {"pass", "password1"}, {"pass2", "password1"}});
    EXPECT_EQ(again->status, 409);
    // The name is present only in escaped form, so the reply holds no live markup.
    EXPECT_EQ(again->body.find("<b>bold"), std::string::npos);
    EXPECT_NE(again->body.find("&lt;b&gt;bold"), std::string::npos);
}

TEST_F(WebSiteTest, CashierShowsBalanceAndLedgerOnlyWithAValidSession)
{
    ASSERT_EQ(Register("player", "s3cret-pass"), 200);
    const auto account = store.FindAccount("player");
    ASSERT_TRUE(account);
    // 60 bets of one unit and a win of 5 leave 1000 - 60 + 5 = 945, the figure the cashier must
    // show or hide.
    for (int round = 0; round < 60; ++round)
        store.ChangeBalance(account->Id, -kAmountUnit, "blackjack bet");
    store.ChangeBalance(account->Id, 5 * kAmountUnit, "video poker win");

    // No session, a forged one and a wrong password are all refused without showing the balance.
    const auto none = Get("/index.php?module=csh&lang=en");
    EXPECT_EQ(none->body.find("945.00"), std::string::npos);
    const auto forged = Get("/index.php?module=csh&lang=en", "korvella_cashier=" + std::string(64, 'a'));
    EXPECT_EQ(forged->status, 403);
    EXPECT_EQ(forged->body.find("945.00"), std::string::npos);
    EXPECT_TRUE(CashierCookie("player", "wrong-pass").empty());
    // Credentials in the address are refused unread.
    EXPECT_EQ(Get("/index.php?module=csh&lang=en&user=player&pass=s3cret-pass")->status, 400);
    EXPECT_EQ(Post("/index.php?module=csh&user=player&pass=s3cret-pass", {})->status, 400);

    const auto login
        = Post("/index.php?module=csh&lang=ru&fromgame=1", {{"user", "player"}, {"pass", "s3cret-pass"}});
    ASSERT_EQ(login->status, 303);
    EXPECT_EQ(login->get_header_value("Location"), "/index.php?module=csh&lang=ru&fromgame=1");
    const std::string setCookie = login->get_header_value("Set-Cookie");
    // The session cookie is unreadable from scripts, sent only over TLS and only same-site, and
    // lasts 600 seconds.
    for (const char* attribute : {"HttpOnly", "Secure", "SameSite=Strict", "Max-Age=600"})
        EXPECT_NE(setCookie.find(attribute), std::string::npos) << attribute;
    const std::string cookie = setCookie.substr(0, setCookie.find(';'));

    const auto page = Get("/index.php?module=csh&lang=ru&fromgame=1", cookie);
    ASSERT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("945.00"), std::string::npos);
    EXPECT_NE(page->body.find("Видеопокер"), std::string::npos);
    // Newest first: the win booked last leads the table.
    EXPECT_LT(page->body.find("Видеопокер"), page->body.find("Блэкджек"));
    std::size_t rows = 0;
    for (auto at = page->body.find("<tr><td>"); at != std::string::npos;
         at = page->body.find("<tr><td>", at + 1))
        ++rows;
    // Over 60 entries exist, but the table stops at kLedgerRows rows.
    EXPECT_EQ(rows, WebSite::kLedgerRows);

    // Logging out ends the session for good.
    EXPECT_EQ(Post("/index.php?module=csh&lang=en", {{"logout", "1"}}, cookie)->status, 303);
    // The old cookie is refused after logout, not merely dropped from the browser.
    EXPECT_EQ(Get("/index.php?module=csh&lang=en", cookie)->status, 403);
}

TEST_F(WebSiteTest, WrongPasswordsAreRateLimitedAndNoPasswordReachesTheLog)
{
    ASSERT_EQ(Register("limited", "right-password"), 200);
    // Each of the three wrong passwords still gets a plain 403, since they are within
    // FreeFailures.
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(
            Post("/index.php?module=csh", {{"user", "limited"}, {"pass", "wrong-password"}})->status, 403);
    // Past the free failures even the right password waits.
    EXPECT_EQ(Post("/index.php?module=csh", {{"user", "limited"}, {"pass", "right-password"}})->status, 429);

    // The password travels in the address here, so the check below also covers refused requests.
    Get("/index.php?module=csh&pass=right-password");
    const std::string all = Log();
    // A log line holds the method, the path, the module and lang parameters, and the status, and
    // nothing else. Neither the user name nor the cookie name may appear in it.
    EXPECT_NE(all.find("POST /index.php module=csh lang=en 429"), std::string::npos) << all;
    for (const char* secret : {"right-password", "wrong-password", "limited", "korvella_cashier"})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

} // namespace
} // namespace korvella
