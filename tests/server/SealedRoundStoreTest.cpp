// Rounds sealed in the store: unreadable without the key, bound to their account and game, older plain
// rounds still read, and the key file kept private.
#include "server/SealedRoundStore.h"

#include "server/SqliteAccountStore.h"
#include "tests/server/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace korvella
{
namespace
{

class SealedRoundStoreTest : public testing::Test
{
protected:
    TempDir dir;
    SqliteAccountStore plain {(dir.Path() / "accounts.db").string()};
    SealedRoundStore::Key key = SealedRoundStore::LoadOrCreateKey(dir.Path() / "round-key");
    SealedRoundStore sealed {plain, key};
    std::int64_t ann = plain.CreateAccount("ann", "h", 1000);
    std::int64_t bob = plain.CreateAccount("bob", "h", 1000);
    const std::string round = "bj1 step=1 dealer=9173 shoe=4:T192K1A2";
};

TEST_F(SealedRoundStoreTest, TheStoreHoldsOnlySealedRounds)
{
    ASSERT_EQ(sealed.CommitRound(ann, "bj", 0, round, -10, "bet"), AccountStore::ChangeResult::Applied);
    const StoredRound raw = plain.LoadRound(ann, "bj");
    EXPECT_EQ(raw.State.rfind("s1:", 0), 0u);
    EXPECT_EQ(raw.State.find("T192"), std::string::npos);
    EXPECT_EQ(raw.State.find("dealer"), std::string::npos);
    EXPECT_EQ(sealed.LoadRound(ann, "bj").State, round);
    EXPECT_EQ(sealed.LoadRound(ann, "bj").Version, raw.Version);
    // The same round sealed twice reads differently, so equal rounds cannot be told apart.
    EXPECT_NE(sealed.Seal(ann, "bj", round), sealed.Seal(ann, "bj", round));
    // No round stays the empty state.
    ASSERT_EQ(sealed.CommitRound(ann, "bj", raw.Version, "", 0, "end"), AccountStore::ChangeResult::Applied);
    EXPECT_TRUE(plain.LoadRound(ann, "bj").State.empty());
    EXPECT_EQ(plain.Balance(ann), 990);
}

TEST_F(SealedRoundStoreTest, ASealedRoundOpensOnlyForItsAccountGameAndKey)
{
    const std::string text = sealed.Seal(ann, "bj", round);
    EXPECT_EQ(sealed.Open(ann, "bj", text), round);
    EXPECT_FALSE(sealed.Open(bob, "bj", text));
    EXPECT_FALSE(sealed.Open(ann, "war", text));
    SealedRoundStore::Key other = key;
    other[0] ^= 1;
    EXPECT_FALSE(SealedRoundStore(plain, other).Open(ann, "bj", text));
    std::string damaged = text;
    damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(sealed.Open(ann, "bj", damaged));
    for (const char* junk : {"", "s1:", "s1:!!!", "s1:AAAA"})
        EXPECT_FALSE(sealed.Open(ann, "bj", junk)) << junk;

    // A round moved into another account's row reaches the game unopened, never as bob's cards.
    ASSERT_EQ(plain.CommitRound(bob, "bj", 0, text, 0, "moved"), AccountStore::ChangeResult::Applied);
    EXPECT_EQ(sealed.LoadRound(bob, "bj").State, text);
}

TEST_F(SealedRoundStoreTest, PlainRoundsFromBeforeAreReadAndSealedOnTheirNextWrite)
{
    ASSERT_EQ(plain.CommitRound(ann, "bj", 0, round, 0, "old"), AccountStore::ChangeResult::Applied);
    const StoredRound read = sealed.LoadRound(ann, "bj");
    EXPECT_EQ(read.State, round);
    ASSERT_EQ(sealed.CommitRound(ann, "bj", read.Version, round + " next", 0, "new"),
        AccountStore::ChangeResult::Applied);
    EXPECT_EQ(plain.LoadRound(ann, "bj").State.rfind("s1:", 0), 0u);
}

TEST_F(SealedRoundStoreTest, AKeptPartIsSealedOnceAndItsLineBoundToIt)
{
    const std::string line = "bj2 step=1 dealer=9173 pos=4";
    const std::string shoe = "AbCdEfGhIj";
    const auto boxes = [this](std::int64_t account) {
        const std::string raw = plain.LoadRound(account, "bj").State;
        const auto separator = raw.rfind(':');
        return std::pair(raw.substr(0, separator), raw.substr(separator + 1));
    };

    ASSERT_EQ(
        sealed.CommitRound(ann, "bj", 0, line + "\n" + shoe, 0, "deal"), AccountStore::ChangeResult::Applied);
    const auto [firstLine, firstKept] = boxes(ann);
    EXPECT_EQ(firstLine.rfind("s2:", 0), 0u);
    for (const std::string& secret : {std::string("9173"), std::string("dealer"), shoe})
        EXPECT_EQ(plain.LoadRound(ann, "bj").State.find(secret), std::string::npos) << secret;
    EXPECT_EQ(sealed.LoadRound(ann, "bj").State, line + "\n" + shoe);

    // The next step with the same shoe writes its box again unchanged; only the line is sealed anew.
    ASSERT_EQ(sealed.CommitRound(ann, "bj", 1, line + " next\n" + shoe, 0, "hit"),
        AccountStore::ChangeResult::Applied);
    const auto [secondLine, secondKept] = boxes(ann);
    EXPECT_EQ(secondKept, firstKept);
    EXPECT_NE(secondLine, firstLine);
    // Another store with the same key (another server process) remembers nothing and still reads it.
    SealedRoundStore elsewhere(plain, key);
    EXPECT_EQ(elsewhere.LoadRound(ann, "bj").State, line + " next\n" + shoe);

    // A new shoe is a new box, and the line cannot be read beside the old one.
    ASSERT_EQ(elsewhere.CommitRound(ann, "bj", 2, line + "\n" + "ZyXw", 0, "shuffle"),
        AccountStore::ChangeResult::Applied);
    const auto [thirdLine, thirdKept] = boxes(ann);
    EXPECT_NE(thirdKept, firstKept);
    EXPECT_EQ(sealed.LoadRound(ann, "bj").State, line + "\n" + "ZyXw");
    const std::string mixed = thirdLine + ":" + firstKept;
    ASSERT_EQ(plain.CommitRound(ann, "bj", 3, mixed, 0, "mixed"), AccountStore::ChangeResult::Applied);
    EXPECT_EQ(sealed.LoadRound(ann, "bj").State, mixed);

    // Nor is a two-part round read for another account, nor when either box is damaged.
    ASSERT_EQ(plain.CommitRound(bob, "bj", 0, thirdLine + ":" + thirdKept, 0, "moved"),
        AccountStore::ChangeResult::Applied);
    EXPECT_EQ(sealed.LoadRound(bob, "bj").State, thirdLine + ":" + thirdKept);
    std::string damagedKept = thirdKept;
    damagedKept[40] = damagedKept[40] == 'A' ? 'B' : 'A';
    for (const std::string& damaged : {thirdLine + ":" + damagedKept, thirdLine + thirdKept, thirdLine + ":",
             std::string("s2:") + ":" + thirdKept})
        EXPECT_FALSE(sealed.Open(ann, "bj", damaged)) << damaged;
    EXPECT_EQ(sealed.Open(ann, "bj", thirdLine + ":" + thirdKept), line + "\n" + "ZyXw");
}

TEST_F(SealedRoundStoreTest, ARoundIsTakenAsRememberedOnlyWhileTheStoreHoldsWhatWasWritten)
{
    const std::string shoe = "AbCdEfGhIj";
    const auto state = [&shoe](std::string_view line) { return std::string(line) + "\n" + shoe; };
    ASSERT_EQ(
        sealed.CommitRound(ann, "bj", 0, state("bj2 a"), 0, "deal"), AccountStore::ChangeResult::Applied);
    EXPECT_EQ(sealed.LoadRound(ann, "bj").State, state("bj2 a"));

    // Another process writes the next round: this store's write over the old version is refused, and what
    // it meant to write is not what it reads back.
    SealedRoundStore elsewhere(plain, key);
    ASSERT_EQ(
        elsewhere.CommitRound(ann, "bj", 1, state("bj2 b"), 0, "hit"), AccountStore::ChangeResult::Applied);
    EXPECT_EQ(
        sealed.CommitRound(ann, "bj", 1, state("bj2 c"), 0, "hit"), AccountStore::ChangeResult::RoundChanged);
    EXPECT_EQ(sealed.LoadRound(ann, "bj").State, state("bj2 b"));

    // Nor a write of a batch that was given up.
    EXPECT_THROW(sealed.InOneCommit([&] {
        sealed.CommitRound(ann, "bj", 2, state("bj2 d"), 0, "stand");
        throw std::runtime_error("the batch gave up");
    }),
        std::runtime_error);
    EXPECT_EQ(sealed.LoadRound(ann, "bj").State, state("bj2 b"));
    EXPECT_EQ(plain.LoadRound(ann, "bj").Version, 2);

    // The text of ann's round in bob's row stays unopened, although both accounts' rounds are remembered.
    ASSERT_EQ(
        sealed.CommitRound(bob, "bj", 0, state("bj2 e"), 0, "deal"), AccountStore::ChangeResult::Applied);
    ASSERT_EQ(plain.CommitRound(bob, "bj", 1, plain.LoadRound(ann, "bj").State, 0, "moved"),
        AccountStore::ChangeResult::Applied);
    EXPECT_EQ(sealed.LoadRound(bob, "bj").State, plain.LoadRound(ann, "bj").State);
}

TEST_F(SealedRoundStoreTest, TheKeyFileIsPrivateKeptAndChecked)
{
    const auto file = dir.Path() / "round-key";
    struct stat info {
    };
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, static_cast<off_t>(SealedRoundStore::kKeyBytes));
    EXPECT_EQ(SealedRoundStore::LoadOrCreateKey(file), key);
    const auto shortFile = dir.Path() / "short-key";
    std::ofstream(shortFile) << "too short";
    try {
        SealedRoundStore::LoadOrCreateKey(shortFile);
        FAIL() << "a short key was taken";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(shortFile.string()), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace korvella
