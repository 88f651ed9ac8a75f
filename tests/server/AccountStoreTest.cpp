// The account store: exact balances, all-or-nothing changes, and what survives reopening the file.
#include "server/AccountStore.h"

#include "server/AmountText.h"
#include "tests/server/TempDir.h"

#include <gtest/gtest.h>
#include <limits>

namespace korvella
{
namespace
{

class AccountStoreTest : public testing::Test
{
protected:
    TempDir dir;
    std::string path = (dir.Path() / "accounts.db").string();
};

TEST_F(AccountStoreTest, KeepsAccountsAndBalanceChangesAcrossReopening)
{
    std::int64_t ann = 0;
    {
        AccountStore store(path);
        ann = store.CreateAccount("ann", "hash-a", *ParseAmountText("1000.00"));
        store.CreateAccount("bob", "hash-b", 0);
        EXPECT_EQ(
            store.ChangeBalance(ann, -*ParseAmountText("25.01"), "bet"), AccountStore::ChangeResult::Applied);
        EXPECT_EQ(
            store.ChangeBalance(ann, *ParseAmountText("0.0001"), "win"), AccountStore::ChangeResult::Applied);
    }
    AccountStore store(path);
    const auto record = store.FindAccount("ann");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Id, ann);
    EXPECT_EQ(record->PasswordHash, "hash-a");
    EXPECT_EQ(FormatAmountText(record->Balance), "974.9901");
    EXPECT_EQ(store.LedgerTotal(ann), record->Balance);
    EXPECT_EQ(store.Balance(store.FindAccount("bob")->Id), 0);
    EXPECT_FALSE(store.FindAccount("carol"));
    EXPECT_FALSE(store.Balance(999));
}

TEST_F(AccountStoreTest, RefusedChangesLeaveNoTrace)
{
    AccountStore store(path);
    const auto ann = store.CreateAccount("ann", "h", 500);
    EXPECT_EQ(store.ChangeBalance(ann, -501, "bet"), AccountStore::ChangeResult::InsufficientFunds);
    EXPECT_EQ(store.ChangeBalance(ann, std::numeric_limits<Amount>::max(), "win"),
        AccountStore::ChangeResult::InsufficientFunds);
    EXPECT_EQ(store.ChangeBalance(ann + 1, 5, "win"), AccountStore::ChangeResult::NoSuchAccount);
    EXPECT_EQ(store.ChangeBalance(ann, -500, "bet"), AccountStore::ChangeResult::Applied);
    EXPECT_EQ(store.Balance(ann), 0);
    EXPECT_EQ(store.LedgerTotal(ann), 0);
}

TEST_F(AccountStoreTest, RefusesBadNamesDuplicatesAndNegativeOpenings)
{
    AccountStore store(path);
    store.CreateAccount("ann", "h", 0);
    EXPECT_THROW(store.CreateAccount("ann", "h", 0), StoreError);
    for (const char* name : {"", "a:b", " ann", "ann ", "tab\there"})
        EXPECT_THROW(store.CreateAccount(name, "h", 0), StoreError) << name;
    EXPECT_THROW(store.CreateAccount(std::string(65, 'n'), "h", 0), StoreError);
    EXPECT_THROW(store.CreateAccount("neg", "h", -1), StoreError);
    // Quotes and SQL in a name are only text.
    EXPECT_NO_THROW(store.CreateAccount("o'neil\"; DROP TABLE accounts; --", "h", 7));
    EXPECT_EQ(store.FindAccount("o'neil\"; DROP TABLE accounts; --")->Balance, 7);
    EXPECT_TRUE(store.FindAccount("ann"));
}

TEST_F(AccountStoreTest, NamesTheFileWhenItCannotOpen)
{
    const std::string bad = (dir.Path() / "missing" / "accounts.db").string();
    try {
        AccountStore store(bad);
        FAIL() << "opened a store in a missing folder";
    } catch (const StoreError& error) {
        EXPECT_NE(std::string(error.what()).find(bad), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace korvella
