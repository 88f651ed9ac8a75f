// Account names: Windows-1251 on the wire, composed UTF-8 in the store, one account per name however typed.
#include "server/AccountName.h"

#include "server/AccountStore.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

// "йван" as the client sends it, and in UTF-8 with "й" precomposed and as "и" plus a combining breve.
const std::string kWire = "\xe9\xe2\xe0\xed";
const std::string kComposed = "\xd0\xb9\xd0\xb2\xd0\xb0\xd0\xbd";
const std::string kDecomposed = "\xd0\xb8\xcc\x86\xd0\xb2\xd0\xb0\xd0\xbd";

TEST(AccountNameTest, EveryWayOfTypingANameGivesOneStoredName)
{
    EXPECT_EQ(StoredTextFromUtf8(kComposed), kComposed);
    EXPECT_EQ(StoredTextFromUtf8(kDecomposed), kComposed);
    EXPECT_EQ(StoredTextFromWire(kWire), kComposed);
    EXPECT_EQ(WireText(kComposed), kWire);
    EXPECT_EQ(StoredTextFromWire("ann"), "ann");
    EXPECT_EQ(WireText("ann"), "ann");
}

TEST(AccountNameTest, TextTheClientCannotTypeIsNoName)
{
    for (const std::string& bad : {std::string("\xe6\x97\xa5\xe6\x9c\xac"), std::string("\xff\xfe"),
             std::string("caf\xc3\xa9"), std::string("\xd0")})
        EXPECT_FALSE(StoredTextFromUtf8(bad)) << bad;
    // The code page's one unassigned byte.
    EXPECT_FALSE(StoredTextFromWire("a\x98"));
}

TEST(AccountNameTest, LengthIsCountedInCharacters)
{
    std::string cyrillic;
    for (int i = 0; i < 64; ++i)
        cyrillic += "\xd0\xb9";
    EXPECT_TRUE(AccountStore::IsValidName(cyrillic));
    EXPECT_FALSE(AccountStore::IsValidName(cyrillic + "\xd0\xb9"));
    EXPECT_FALSE(AccountStore::IsValidName("\xd0"));
    // C1 control characters are as unwelcome as C0 ones.
    EXPECT_FALSE(AccountStore::IsValidName("a\xc2\x85"));
}

} // namespace
} // namespace korvella
