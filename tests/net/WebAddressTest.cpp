// Web addresses: which hosts are taken and how every part is encoded.
#include "net/WebAddress.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

TEST(WebAddressTest, HostsAreCheckedBeforeTheyBecomeAnAddress)
{
    // The accepted hosts include bracketed IPv6 addresses, with or without a port, and dotted IPv4
    // addresses.
    for (const char* good : {"localhost", "casino.example", "casino.example:8080", "127.0.0.1", "[::1]",
             "[::1]:443", "web-1.casino.example"})
        EXPECT_TRUE(IsValidWebHost(good)) << good;
    // The rejected hosts cover a path, a space, quotes, user info, port 0, a port above 65535, an
    // empty port, a query, a leading hyphen or dot, a bad or unclosed bracket, a trailing newline,
    // two ports and text after the bracket.
    for (const char* bad :
        {"", "casino.example/evil", "a b", "x\";calc;\"", "user@host", "host:0", "host:99999",
            "host:", "host?x", "-host", ".host", "[::1", "[zz]", "host\n", "host:80:81", "[::1]x"})
        EXPECT_FALSE(IsValidWebHost(bad)) << bad;
}

TEST(WebAddressTest, SegmentsKeysAndValuesArePercentEncoded)
{
    EXPECT_EQ(PercentEncode("a-Z_0.~"), "a-Z_0.~");
    // Each byte outside letters, digits and -_.~ becomes %XX with uppercase hex, and that includes
    // a single high byte.
    EXPECT_EQ(PercentEncode("a b&c=d/e?f#\"\xE9"), "a%20b%26c%3Dd%2Fe%3Ff%23%22%E9");
    // Because & and = inside a value are escaped, the value cannot add a second parameter of its
    // own.
    EXPECT_EQ(BuildWebAddress("https", "casino.example", {"en", "cash page.html"},
                  {{"user", "ann&pass=x"}, {"lang", "en"}}),
        "https://casino.example/en/cash%20page.html?user=ann%26pass%3Dx&lang=en");
    // With no segments, the address still ends in a slash.
    EXPECT_EQ(BuildWebAddress("https", "casino.example", {}), "https://casino.example/");
    // The file scheme is refused, while http and https are both accepted by the other calls.
    EXPECT_EQ(BuildWebAddress("file", "casino.example", {"x"}), std::nullopt);
    EXPECT_EQ(BuildWebAddress("http", "bad host", {"x"}), std::nullopt);
}

TEST(WebAddressTest, RegistrationAndPasswordHelpFollowTheLanguage)
{
    EXPECT_EQ(RegistrationAddress("casino.example", 0), "https://casino.example/en/register.html");
    EXPECT_EQ(RegistrationAddress("casino.example", 1), "https://casino.example/ru/register.html");
    EXPECT_EQ(PasswordHelpAddress("casino.example", 1), "https://casino.example/ru/password.html");
    // Any language index other than 1 falls back to the en pages, as 7 does here.
    EXPECT_EQ(PasswordHelpAddress("casino.example", 7), "https://casino.example/en/password.html");
    EXPECT_EQ(PasswordHelpAddress("x;reboot", 0), std::nullopt);
}

} // namespace
} // namespace korvella
