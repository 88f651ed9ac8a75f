// The account store on SQLite and on PostgreSQL alike: exact balances, all-or-nothing changes, what survives
// reopening, rounds written only over the version read, and batches that share one commit.
#include "games/common/WireAmount.h"
#include "server/SqliteAccountStore.h"
#include "server/StoreLocation.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/TempDir.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>
#include <thread>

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

// Each test runs on both engines; every Open() is another connection to the same store, standing for
// another server process.
class EveryStoreTest : public testing::TestWithParam<StoreLocation::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == StoreLocation::Engine::Postgresql) {
            if (!PostgresCluster::Available())
                GTEST_SKIP() << "PostgreSQL's server tools are not installed";
            location = {StoreLocation::Engine::Postgresql, PostgresCluster::Shared().NewDatabase()};
        }
    }

    std::unique_ptr<AccountStore> Open() { return OpenAccountStore(location, ServerFiles {dir.Path()}); }

    TempDir dir;
    StoreLocation location;
};

INSTANTIATE_TEST_SUITE_P(Engines, EveryStoreTest,
    testing::Values(StoreLocation::Engine::Sqlite, StoreLocation::Engine::Postgresql),
    [](const auto& tested) {
        return tested.param == StoreLocation::Engine::Sqlite ? "Sqlite" : "Postgresql";
    });

TEST_P(EveryStoreTest, KeepsAccountsAndBalanceChangesAcrossReopening)
{
    std::int64_t ann = 0;
    {
        const auto store = Open();
        ann = store->CreateAccount("ann", "hash-a", *ParseAmountText("1000.00"));
        store->CreateAccount("bob", "hash-b", 0);
        EXPECT_EQ(store->ChangeBalance(ann, -*ParseAmountText("25.01"), "bet"),
            AccountStore::ChangeResult::Applied);
        EXPECT_EQ(store->ChangeBalance(ann, *ParseAmountText("0.0001"), "win"),
            AccountStore::ChangeResult::Applied);
    }
    const auto store = Open();
    const auto record = store->FindAccount("ann");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Id, ann);
    EXPECT_EQ(record->PasswordHash, "hash-a");
    EXPECT_EQ(FormatAmountText(record->Balance), "974.9901");
    EXPECT_EQ(store->LedgerTotal(ann), record->Balance);
    // The newest rows first, as many as asked for, each with the balance it left.
    const auto recent = store->RecentLedger(ann, 2);
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0].Reason, "win");
    EXPECT_EQ(recent[0].Delta, 1);
    EXPECT_EQ(FormatAmountText(recent[0].BalanceAfter), "974.9901");
    EXPECT_EQ(recent[1].Reason, "bet");
    EXPECT_GT(recent[1].Time, 0);
    EXPECT_EQ(store->RecentLedger(ann, 50).size(), 3u);
    EXPECT_EQ(store->Balance(store->FindAccount("bob")->Id), 0);
    EXPECT_FALSE(store->FindAccount("carol"));
    EXPECT_FALSE(store->Balance(999));
}

TEST_P(EveryStoreTest, RefusedChangesLeaveNoTrace)
{
    const auto store = Open();
    const auto ann = store->CreateAccount("ann", "h", 500);
    EXPECT_EQ(store->ChangeBalance(ann, -501, "bet"), AccountStore::ChangeResult::InsufficientFunds);
    EXPECT_EQ(store->ChangeBalance(ann, std::numeric_limits<Amount>::max(), "win"),
        AccountStore::ChangeResult::InsufficientFunds);
    EXPECT_EQ(store->ChangeBalance(ann + 1, 5, "win"), AccountStore::ChangeResult::NoSuchAccount);
    EXPECT_EQ(store->ChangeBalance(ann, -500, "bet"), AccountStore::ChangeResult::Applied);
    EXPECT_EQ(store->Balance(ann), 0);
    EXPECT_EQ(store->LedgerTotal(ann), 0);
}

TEST_P(EveryStoreTest, RefusesBadNamesDuplicatesAndNegativeOpenings)
{
    const auto store = Open();
    store->CreateAccount("ann", "h", 0);
    EXPECT_THROW(store->CreateAccount("ann", "h", 0), StoreError);
    for (const char* name : {"", "a:b", " ann", "ann ", "tab\there"})
        EXPECT_THROW(store->CreateAccount(name, "h", 0), StoreError) << name;
    EXPECT_THROW(store->CreateAccount(std::string(65, 'n'), "h", 0), StoreError);
    EXPECT_THROW(store->CreateAccount("neg", "h", -1), StoreError);
    EXPECT_THROW(store->CreateAccount("rich", "h", kMaxBalance + 1), StoreError);
    EXPECT_NO_THROW(store->CreateAccount("richest", "h", kMaxBalance));
    // Quotes and SQL in a name are only text.
    EXPECT_NO_THROW(store->CreateAccount("o'neil\"; DROP TABLE accounts; --", "h", 7));
    EXPECT_EQ(store->FindAccount("o'neil\"; DROP TABLE accounts; --")->Balance, 7);
    EXPECT_TRUE(store->FindAccount("ann"));
}

TEST_P(EveryStoreTest, ARoundIsWrittenOnlyOverTheVersionItWasReadAt)
{
    // Two stores on one file stand for two server processes.
    const auto first = Open();
    const auto second = Open();
    const auto ann = first->CreateAccount("ann", "h", 1000);
    EXPECT_EQ(first->LoadRound(ann, "bj").Version, 0);
    EXPECT_TRUE(first->LoadRound(ann, "bj").State.empty());

    // Both read the empty round and both try to take a stake with it: only one may.
    const StoredRound readByFirst = first->LoadRound(ann, "bj");
    const StoredRound readBySecond = second->LoadRound(ann, "bj");
    EXPECT_EQ(first->CommitRound(ann, "bj", readByFirst.Version, "dealt-1", -100, "bet"),
        AccountStore::ChangeResult::Applied);
    EXPECT_EQ(second->CommitRound(ann, "bj", readBySecond.Version, "dealt-2", -100, "bet"),
        AccountStore::ChangeResult::RoundChanged);
    EXPECT_EQ(second->LoadRound(ann, "bj").State, "dealt-1");

    // The same for a settlement: the round is paid once.
    const StoredRound dealt = second->LoadRound(ann, "bj");
    EXPECT_EQ(
        first->CommitRound(ann, "bj", dealt.Version, "", 200, "win"), AccountStore::ChangeResult::Applied);
    EXPECT_EQ(second->CommitRound(ann, "bj", dealt.Version, "", 200, "win"),
        AccountStore::ChangeResult::RoundChanged);

    // A forgotten round keeps counting, so a writer from before it was forgotten can never match again.
    const StoredRound forgotten = first->LoadRound(ann, "bj");
    EXPECT_TRUE(forgotten.State.empty());
    EXPECT_EQ(forgotten.Version, 2);
    EXPECT_EQ(
        first->CommitRound(ann, "bj", 0, "stale", -100, "bet"), AccountStore::ChangeResult::RoundChanged);
    // Refused money leaves the round alone, and the round of another game is its own.
    EXPECT_EQ(first->CommitRound(ann, "bj", 2, "dealt-3", -5000, "bet"),
        AccountStore::ChangeResult::InsufficientFunds);
    EXPECT_EQ(first->LoadRound(ann, "bj").Version, 2);
    EXPECT_EQ(first->CommitRound(ann, "war", 0, "w", 0, "bet"), AccountStore::ChangeResult::Applied);
    EXPECT_EQ(first->CommitRound(ann + 1, "bj", 0, "x", 0, "bet"), AccountStore::ChangeResult::NoSuchAccount);

    EXPECT_EQ(first->Balance(ann), 1100);
    EXPECT_EQ(first->LedgerTotal(ann), 1100);
}

TEST_P(EveryStoreTest, WritersRacingFromTwoConnectionsNeverBothApply)
{
    const auto setup = Open();
    const auto ann = setup->CreateAccount("ann", "h", 1000000);
    constexpr int kTries = 150;
    std::atomic<int> applied {0};
    std::atomic<int> busy {0};
    auto writer = [&](const std::string& name) {
        const auto store = Open();
        for (int i = 0; i < kTries; ++i) {
            const StoredRound round = store->LoadRound(ann, "bj");
            try {
                if (store->CommitRound(ann, "bj", round.Version, name + std::to_string(i), -1, "bet")
                    == AccountStore::ChangeResult::Applied)
                    ++applied;
            } catch (const StoreBusy&) {
                ++busy;
            }
        }
    };
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    a.join();
    b.join();
    // Each applied write moved the version by one and took one stake; none was lost or doubled.
    EXPECT_EQ(setup->LoadRound(ann, "bj").Version, applied.load());
    EXPECT_EQ(setup->Balance(ann), 1000000 - applied.load());
    EXPECT_EQ(setup->LedgerTotal(ann), 1000000 - applied.load());
    // Writers of one process take turns: neither keeps the other out until its wait runs out.
    EXPECT_EQ(busy.load(), 0);
    EXPECT_GE(applied.load(), kTries);
}

TEST_P(EveryStoreTest, CallsFromManyThreadsOnOneStoreTakeTurns)
{
    // The server's store thread, its login look-ups and its web pages share one store.
    const auto store = Open();
    constexpr int kThreads = 4;
    constexpr int kRounds = 60;
    std::vector<std::int64_t> accounts;
    for (int i = 0; i < kThreads; ++i)
        accounts.push_back(store->CreateAccount("p" + std::to_string(i), "h", 100000));
    std::atomic<int> wrong {0};
    const auto player = [&](int me) {
        const std::int64_t account = accounts[static_cast<std::size_t>(me)];
        const std::string other = "p" + std::to_string((me + 1) % kThreads);
        for (int i = 0; i < kRounds; ++i) {
            const StoredRound round = store->LoadRound(account, "bj");
            wrong += round.Version != i;
            wrong += store->CommitRound(account, "bj", round.Version, "r" + std::to_string(i), -10, "bet")
                != AccountStore::ChangeResult::Applied;
            wrong += !store->FindAccount(other);
            wrong += !store->InOneCommit([&] {
                wrong += store->ChangeBalance(account, 3, "win") != AccountStore::ChangeResult::Applied;
                wrong += store->LoadRound(account, "bj").State != "r" + std::to_string(i);
            });
            wrong += store->RecentLedger(account, 2).size() != 2;
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(player, i);
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    for (const std::int64_t account : accounts) {
        EXPECT_EQ(store->Balance(account), 100000 - 7 * kRounds);
        EXPECT_EQ(store->LedgerTotal(account), 100000 - 7 * kRounds);
        EXPECT_EQ(store->LoadRound(account, "bj").Version, kRounds);
    }
}

TEST_P(EveryStoreTest, ABatchLandsWholeAndEachCallInItStaysAllOrNothing)
{
    const auto store = Open();
    const auto observer = Open();
    const auto ann = store->CreateAccount("ann", "h", 1000);
    const auto bob = store->CreateAccount("bob", "h", 1000);
    using Result = AccountStore::ChangeResult;
    EXPECT_TRUE(store->InOneCommit([&] {
        EXPECT_EQ(store->CommitRound(ann, "bj", 0, "dealt", -100, "bet"), Result::Applied);
        // Later calls see what earlier ones wrote, before anything is committed.
        EXPECT_EQ(store->LoadRound(ann, "bj").State, "dealt");
        EXPECT_EQ(store->CommitRound(ann, "bj", 0, "again", -100, "bet"), Result::RoundChanged);
        // A refused call undoes its own round write and nothing else.
        EXPECT_EQ(store->CommitRound(bob, "bj", 0, "dealt", -5000, "bet"), Result::InsufficientFunds);
        EXPECT_EQ(store->ChangeBalance(bob, -10, "bet"), Result::Applied);
    }));
    EXPECT_EQ(observer->Balance(ann), 900);
    EXPECT_EQ(observer->Balance(bob), 990);
    EXPECT_EQ(observer->LoadRound(ann, "bj").Version, 1);
    EXPECT_EQ(observer->LoadRound(bob, "bj").Version, 0);
    EXPECT_EQ(observer->LedgerTotal(bob), 990);

    // An exception from the work leaves nothing of the batch behind.
    EXPECT_THROW(store->InOneCommit([&] {
        store->ChangeBalance(ann, -100, "bet");
        throw std::runtime_error("the work gave up");
    }),
        std::runtime_error);
    EXPECT_EQ(observer->Balance(ann), 900);
    EXPECT_EQ(observer->LedgerTotal(ann), 900);
}

TEST(PostgresStoreTest, AFailedCallBreaksTheBatchAndTheConnectionRecovers)
{
    if (!PostgresCluster::Available())
        GTEST_SKIP() << "PostgreSQL's server tools are not installed";
    const StoreLocation location {StoreLocation::Engine::Postgresql, PostgresCluster::Shared().NewDatabase()};
    TempDir dir;
    const auto store = OpenAccountStore(location, ServerFiles {dir.Path()});
    const auto ann = store->CreateAccount("ann", "h", 1000);
    // A game name longer than its column is an error of the database, which aborts the whole transaction.
    EXPECT_FALSE(store->InOneCommit([&] {
        EXPECT_EQ(store->ChangeBalance(ann, -100, "bet"), AccountStore::ChangeResult::Applied);
        EXPECT_THROW(store->CommitRound(ann, std::string(40, 'g'), 0, "x", 0, "bet"), StoreError);
    }));
    EXPECT_EQ(store->Balance(ann), 1000);
    EXPECT_EQ(store->ChangeBalance(ann, -100, "bet"), AccountStore::ChangeResult::Applied);
    EXPECT_EQ(store->LedgerTotal(ann), 900);
}

TEST_F(AccountStoreTest, BringsAStoreOfTheFirstSchemaUpToDate)
{
    {
        sqlite3* old = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &old), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(old,
                      "CREATE TABLE schema_version (version INTEGER NOT NULL);"
                      "INSERT INTO schema_version VALUES (1);"
                      "CREATE TABLE accounts (id BIGINT PRIMARY KEY, name VARCHAR(64) NOT NULL UNIQUE,"
                      " display_name VARCHAR(64) NOT NULL, password_hash VARCHAR(255) NOT NULL,"
                      " balance BIGINT NOT NULL CHECK (balance >= 0), created_at BIGINT NOT NULL);"
                      "INSERT INTO accounts VALUES (1, 'ann', 'ann', 'h', 50, 0);"
                      "CREATE TABLE game_rounds (account_id BIGINT NOT NULL REFERENCES accounts (id),"
                      " game VARCHAR(16) NOT NULL, state TEXT NOT NULL, PRIMARY KEY (account_id, game));"
                      "INSERT INTO game_rounds VALUES (1, 'bj', 'old round');",
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(old);
    }
    SqliteAccountStore store(path);
    const StoredRound round = store.LoadRound(1, "bj");
    EXPECT_EQ(round.State, "old round");
    EXPECT_EQ(store.CommitRound(1, "bj", round.Version, "new round", 0, "test"),
        AccountStore::ChangeResult::Applied);
    EXPECT_EQ(store.LoadRound(1, "bj").State, "new round");
}

TEST_F(AccountStoreTest, AStoreLockedPastTheWaitIsBusyAndNothingOfTheCallApplies)
{
    SqliteAccountStore store(path, std::chrono::milliseconds(100));
    const auto ann = store.CreateAccount("ann", "h", 1000);
    // An operator's open write transaction, as sqlite3 on the command line would hold it.
    sqlite3* operatorShell = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &operatorShell), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(operatorShell, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_THROW(store.CommitRound(ann, "bj", 0, "dealt", -100, "bet"), StoreBusy);
    EXPECT_THROW(store.ChangeBalance(ann, 50, "credit"), StoreBusy);
    EXPECT_THROW(store.InOneCommit([&] { store.ChangeBalance(ann, 50, "credit"); }), StoreBusy);
    // Reads go on meanwhile, and see nothing of the refused calls.
    EXPECT_EQ(store.Balance(ann), 1000);
    EXPECT_EQ(store.LoadRound(ann, "bj").Version, 0);
    sqlite3_exec(operatorShell, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(operatorShell);

    // Let go, the same call simply applies.
    EXPECT_EQ(store.CommitRound(ann, "bj", 0, "dealt", -100, "bet"), AccountStore::ChangeResult::Applied);
    EXPECT_EQ(store.Balance(ann), 900);
    EXPECT_EQ(store.LedgerTotal(ann), 900);
}

TEST_F(AccountStoreTest, WritersOfThisProcessQueueBehindALongWriteOfIt)
{
    SqliteAccountStore holder(path);
    const auto ann = holder.CreateAccount("ann", "h", 1000);
    SqliteAccountStore waiter(path, std::chrono::milliseconds(100));
    SqliteAccountStore patient(path);
    std::promise<void> holding;
    std::promise<void> letGo;
    std::thread longWrite([&] {
        holder.InOneCommit([&] {
            holder.ChangeBalance(ann, -1, "first");
            holding.set_value();
            letGo.get_future().wait();
        });
    });
    holding.get_future().wait();
    // Past its wait behind a batch of this process, a write gives up with nothing applied...
    EXPECT_THROW(waiter.ChangeBalance(ann, -10, "gave up"), StoreBusy);
    // ...and one that may wait longer gets its turn once the batch is committed.
    auto second = std::async(std::launch::async, [&] { return patient.ChangeBalance(ann, -2, "second"); });
    letGo.set_value();
    longWrite.join();
    EXPECT_EQ(second.get(), AccountStore::ChangeResult::Applied);
    const auto ledger = holder.RecentLedger(ann, 3);
    ASSERT_EQ(ledger.size(), 3U);
    EXPECT_EQ(ledger[0].Reason, "second");
    EXPECT_EQ(ledger[1].Reason, "first");
    EXPECT_EQ(holder.Balance(ann), 997);
}

TEST_F(AccountStoreTest, AWriterIsNotKeptOutByAnotherOfThisProcessCommittingInALoop)
{
    SqliteAccountStore busy(path);
    const auto ann = busy.CreateAccount("ann", "h", 1000000);
    SqliteAccountStore other(path, std::chrono::milliseconds(500));
    std::atomic<bool> done {false};
    std::thread looping([&] {
        for (int i = 0; i < 2000 && !done; ++i)
            busy.ChangeBalance(ann, -1, "loop");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // SQLite's own wait would look in now and then and nearly always find the loop's next write holding the
    // file; in the queue this write's turn comes right after the write under way.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(other.ChangeBalance(ann, 1, "between"), AccountStore::ChangeResult::Applied);
    done = true;
    looping.join();
    EXPECT_EQ(busy.Balance(ann), busy.LedgerTotal(ann));
}

TEST_F(AccountStoreTest, NamesTheFileWhenItCannotOpen)
{
    const std::string bad = (dir.Path() / "missing" / "accounts.db").string();
    try {
        SqliteAccountStore store(bad);
        FAIL() << "opened a store in a missing folder";
    } catch (const StoreError& error) {
        EXPECT_NE(std::string(error.what()).find(bad), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace korvella
