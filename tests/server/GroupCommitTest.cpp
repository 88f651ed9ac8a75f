// The store thread's batches: replies only after the commit, a failing step costs the others nothing, and
// steps waiting together share one transaction.
#include "server/GroupCommit.h"

#include "server/SqliteAccountStore.h"
#include "server/StoreLocation.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/TempDir.h"

#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <sqlite3.h>

namespace korvella
{
namespace
{

class GroupCommitTest : public testing::TestWithParam<StoreLocation::Engine>
{
protected:
    void SetUp() override
    {
        StoreLocation location;
        if (GetParam() == StoreLocation::Engine::Postgresql) {
            if (!PostgresCluster::Available())
                GTEST_SKIP() << "PostgreSQL's server tools are not installed";
            location = {StoreLocation::Engine::Postgresql, PostgresCluster::Shared().NewDatabase()};
        }
        store = OpenAccountStore(location, ServerFiles {dir.Path()});
        observer = OpenAccountStore(location, ServerFiles {dir.Path()});
    }

    // A step that stakes one unit on the account's round, as a game command does.
    GroupCommit::Step Stake(std::int64_t account)
    {
        return [this, account] {
            const StoredRound round = store->LoadRound(account, "bj");
            CommandOutcome outcome;
            const auto result = store->CommitRound(account, "bj", round.Version, "r", -1, "bet");
            outcome.Lines.push_back(result == AccountStore::ChangeResult::Applied ? "0:ok" : "1:no");
            return outcome;
        };
    }

    TempDir dir;
    std::unique_ptr<AccountStore> store;
    std::unique_ptr<AccountStore> observer;
};

INSTANTIATE_TEST_SUITE_P(Engines, GroupCommitTest,
    testing::Values(StoreLocation::Engine::Sqlite, StoreLocation::Engine::Postgresql),
    [](const auto& tested) {
        return tested.param == StoreLocation::Engine::Sqlite ? "Sqlite" : "Postgresql";
    });

TEST_P(GroupCommitTest, EveryStepIsCommittedBeforeItsOutcomeIsHandedOn)
{
    constexpr int kAccounts = 40;
    std::vector<std::int64_t> accounts;
    for (int i = 0; i < kAccounts; ++i)
        accounts.push_back(store->CreateAccount("p" + std::to_string(i), "h", 100));
    std::vector<std::promise<std::string>> replies(kAccounts * 3);
    {
        GroupCommit thread(*store, nullptr);
        for (std::size_t i = 0; i < replies.size(); ++i) {
            const auto account = accounts[i % kAccounts];
            thread.Submit(Stake(account), [this, account, &reply = replies[i]](CommandOutcome outcome) {
                // Another connection already sees what the step wrote: it is committed.
                const auto seen = observer->Balance(account);
                reply.set_value(outcome.Lines.at(0) + (seen && *seen < 100 ? "" : " unseen"));
            });
        }
    }
    for (auto& reply : replies)
        EXPECT_EQ(reply.get_future().get(), "0:ok");
    for (const auto account : accounts) {
        EXPECT_EQ(observer->Balance(account), 97);
        EXPECT_EQ(observer->LedgerTotal(account), 97);
    }
}

TEST_P(GroupCommitTest, ABatchsOutcomesAreHandedOnTogetherAfterItsCommit)
{
    constexpr int kWaiting = 12;
    const auto ann = store->CreateAccount("ann", "h", 100);
    const auto bob = store->CreateAccount("bob", "h", 100);
    std::promise<void> started;
    std::promise<void> allSubmitted;
    std::vector<int> handedOnTogether;
    {
        // The server hands a batch to its event loop; here the hand-off counts what each one hands on.
        GroupCommit thread(*store, nullptr, 256, [&](std::function<void()> handOn) {
            const auto before = observer->Balance(bob);
            handOn();
            handedOnTogether.push_back(static_cast<int>(100 - *before));
        });
        // The first step holds the store thread until the others wait together behind it.
        thread.Submit(
            [&, gate = allSubmitted.get_future().share()] {
                started.set_value();
                gate.wait();
                return Stake(ann)();
            },
            [](CommandOutcome) {});
        started.get_future().wait();
        for (int i = 0; i < kWaiting; ++i)
            thread.Submit(Stake(bob), [](CommandOutcome outcome) { EXPECT_EQ(outcome.Lines.at(0), "0:ok"); });
        allSubmitted.set_value();
    }
    // Two hand-offs, the second with every waiting step, each after what it hands on was committed.
    EXPECT_EQ(handedOnTogether, (std::vector<int> {0, kWaiting}));
    EXPECT_EQ(observer->Balance(ann), 99);
}

TEST_P(GroupCommitTest, AStepThatThrowsFailsAloneAndTheRestLand)
{
    const auto ann = store->CreateAccount("ann", "h", 100);
    std::vector<std::promise<std::string>> replies(5);
    {
        GroupCommit thread(*store, nullptr);
        for (std::size_t i = 0; i < replies.size(); ++i) {
            GroupCommit::Step step = Stake(ann);
            if (i == 2)
                step = [this, ann]() -> CommandOutcome {
                    store->ChangeBalance(ann, -50, "bet");
                    throw StoreError("the step broke half way");
                };
            thread.Submit(std::move(step),
                [&reply = replies[i]](CommandOutcome outcome) { reply.set_value(outcome.Lines.at(0)); });
        }
    }
    std::vector<std::string> got;
    for (auto& reply : replies)
        got.push_back(reply.get_future().get());
    EXPECT_EQ(got, (std::vector<std::string> {"0:ok", "0:ok", "1:Server error", "0:ok", "0:ok"}));
    // The broken step's own stake stays where the step left it (each call is its own all-or-nothing), and the
    // ledger agrees with the balance either way.
    EXPECT_EQ(observer->Balance(ann), 46);
    EXPECT_EQ(observer->LedgerTotal(ann), 46);
    EXPECT_EQ(observer->LoadRound(ann, "bj").Version, 4);
}

TEST_P(GroupCommitTest, AStepTheDatabaseRefusesIsRolledBackAndTheOthersRunAgainAlone)
{
    if (GetParam() != StoreLocation::Engine::Postgresql)
        GTEST_SKIP() << "only PostgreSQL refuses a game name longer than its column";
    const auto ann = store->CreateAccount("ann", "h", 100);
    std::vector<std::promise<std::string>> replies(4);
    {
        GroupCommit thread(*store, nullptr);
        // Hold the thread in a first step so the rest queue up and share one batch.
        std::promise<void> release;
        thread.Submit(
            [gate = release.get_future().share()] {
                gate.wait();
                return CommandOutcome {};
            },
            [](CommandOutcome) {});
        for (std::size_t i = 0; i < replies.size(); ++i) {
            GroupCommit::Step step = Stake(ann);
            if (i == 1)
                step = [this, ann] {
                    store->ChangeBalance(ann, -50, "bet");
                    store->CommitRound(ann, std::string(40, 'g'), 0, "x", 0, "bet");
                    return CommandOutcome {};
                };
            thread.Submit(std::move(step),
                [&reply = replies[i]](CommandOutcome outcome) { reply.set_value(outcome.Lines.at(0)); });
        }
        release.set_value();
    }
    std::vector<std::string> got;
    for (auto& reply : replies)
        got.push_back(reply.get_future().get());
    EXPECT_EQ(got, (std::vector<std::string> {"0:ok", "1:Server error", "0:ok", "0:ok"}));
    // Run alone, the refused step's first call stands on its own like any other committed call.
    EXPECT_EQ(observer->LedgerTotal(ann), *observer->Balance(ann));
    EXPECT_EQ(observer->LoadRound(ann, "bj").Version, 3);
}

TEST(GroupCommitBusyTest, ABatchThatFindsTheStoreLockedTellsEachPlayerToTryAgain)
{
    TempDir dir;
    const std::string path = (dir.Path() / "accounts.db").string();
    SqliteAccountStore store(path, std::chrono::milliseconds(100));
    const auto ann = store.CreateAccount("ann", "h", 100);
    std::vector<std::string> logged;
    std::mutex logMutex;
    sqlite3* operatorShell = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &operatorShell), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(operatorShell, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::vector<std::future<CommandOutcome>> replies;
    {
        GroupCommit commit(store, [&](std::string_view message) {
            const std::lock_guard lock(logMutex);
            logged.emplace_back(message);
        });
        for (int i = 0; i < 3; ++i) {
            auto promise = std::make_shared<std::promise<CommandOutcome>>();
            replies.push_back(promise->get_future());
            commit.Submit(
                [&store, ann] {
                    store.ChangeBalance(ann, -1, "bet");
                    return CommandOutcome {{"0:ok"}, {}, false};
                },
                [promise](CommandOutcome outcome) { promise->set_value(std::move(outcome)); });
        }
        for (auto& reply : replies)
            EXPECT_EQ(reply.get().Lines, std::vector<std::string> {"1:Server busy, try again later"});
    }
    sqlite3_exec(operatorShell, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(operatorShell);
    EXPECT_EQ(store.Balance(ann), 100);
    EXPECT_EQ(store.LedgerTotal(ann), 100);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.front().find("busy"), std::string::npos) << logged.front();
}

} // namespace
} // namespace korvella
