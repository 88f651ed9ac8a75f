// The store's log is copied back into its file beside the writer, and started again while commits keep
// coming, without a page of money lost.
#include "server/SqliteAccountStore.h"
#include "tests/server/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace korvella
{
namespace
{

std::uintmax_t SizeOf(const std::filesystem::path& file)
{
    std::error_code missing;
    const auto size = std::filesystem::file_size(file, missing);
    return missing ? 0 : size;
}

TEST(WalCheckpointerTest, TheLogStaysShortWhileCommitsKeepComingAndEveryChangeSurvives)
{
    TempDir dir;
    const auto path = dir.Path() / "accounts.db";
    const auto log = dir.Path() / "accounts.db-wal";
    constexpr int kAccounts = 40;
    constexpr int kCommits = 400;
    const WalCheckpointer::Limits limits {20, 40, 10};
    std::vector<std::int64_t> ids;
    std::uintmax_t longestLog = 0;
    {
        SqliteAccountStore store(path.string(), SqliteAccountStore::kBusyWait, limits);
        store.InOneCommit([&] {
            for (int i = 0; i < kAccounts; ++i)
                ids.push_back(store.CreateAccount("p" + std::to_string(i), "h", 1000));
        });
        for (int i = 0; i < kCommits; ++i) {
            ASSERT_EQ(store.ChangeBalance(ids[static_cast<std::size_t>(i % kAccounts)], -1, "bet"),
                AccountStore::ChangeResult::Applied);
            longestLog = std::max(longestLog, SizeOf(log));
        }
    }
    // Every commit adds a few pages: never started again, the log would pass a thousand of them. It starts
    // again at about forty; the copying thread may lag behind the commits on a busy machine.
    const std::uintmax_t page = 4096 + 24;
    EXPECT_LT(longestLog, 300 * page);
    SqliteAccountStore reopened(path.string());
    for (const auto id : ids) {
        EXPECT_EQ(reopened.Balance(id), 1000 - kCommits / kAccounts);
        EXPECT_EQ(reopened.LedgerTotal(id), 1000 - kCommits / kAccounts);
    }
}

} // namespace
} // namespace korvella
