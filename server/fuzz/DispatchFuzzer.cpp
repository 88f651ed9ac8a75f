// libFuzzer harness: arbitrary bytes through the line framer and the command dispatcher of one session, with
// the core commands and every game registered on a fresh in-memory store.
#include "server/fuzz/DispatchFuzzer.h"

#include "games/common/WireAmount.h"
#include "server/CommandDispatcher.h"
#include "server/CoreCommands.h"
#include "server/Games.h"
#include "server/LineFramer.h"
#include "server/PasswordHasher.h"
#include "server/SqliteAccountStore.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sodium.h>
#include <string_view>

namespace korvella
{

namespace
{

constexpr Amount kOpeningBalance = 10000000;

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// The games shuffle and draw from libsodium's generator. Here that generator is a stream from a fixed seed,
// begun afresh for every input, so an input that fails deals the same cards when it is run again. Only the
// fuzzing programs install it; the server keeps its secure source.
class SeededDeals
{
public:
    static void Install()
    {
        static const bool installed = [] {
            static randombytes_implementation seeded {Name, Word, nullptr, nullptr, Fill, nullptr};
            return randombytes_set_implementation(&seeded) == 0;
        }();
        Check(installed);
    }
    static void Restart() { draws = 0; }

private:
    static const char* Name() { return "korvella fuzzing, seeded"; }
    static std::uint32_t Word()
    {
        std::uint32_t word = 0;
        Fill(&word, sizeof word);
        return word;
    }
    // Each draw is the stream of its own seed: the fixed seed with the draw's number in its first bytes.
    static void Fill(void* const out, const std::size_t size)
    {
        std::array<unsigned char, randombytes_SEEDBYTES> seed {};
        std::memcpy(seed.data(), &draws, sizeof draws);
        ++draws;
        randombytes_buf_deterministic(out, size, seed.data());
    }

    static inline std::uint64_t draws = 0;
};

// What every input shares: hashes cost the same each time, so they are made once.
struct Hashes {
    PasswordHasher hasher {PasswordHasher::MinimumCost()};
    std::string account = hasher.Hash("pw");
    std::string decoy = hasher.Hash("decoy");
};

// One server's worth of commands on a store of its own.
struct World {
    explicit World(const Hashes& hashes)
        : services {store, limiter, 1003, hashes.decoy, [] { return LoginLimiter::Clock::now(); }, {}}
        , games(store, {})
    {
        ann = store.CreateAccount("ann", hashes.account, kOpeningBalance);
        RegisterCoreCommands(dispatcher, services);
        RegisterGames(dispatcher, games);
    }

    SqliteAccountStore store {":memory:"};
    LoginLimiter limiter;
    CoreServices services;
    GameServices games;
    CommandDispatcher dispatcher;
    std::int64_t ann = 0;
};

} // namespace

std::vector<std::string> ServerFuzzWords()
{
    SeededDeals::Install();
    static const Hashes hashes;
    World world(hashes);
    return world.dispatcher.Words();
}

} // namespace korvella

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvella;
    SeededDeals::Install();
    static const Hashes hashes;
    SeededDeals::Restart();
    World world(hashes);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    SessionState session;
    session.PeerAddress = "fuzz";
    // The first byte: odd starts the session logged in, so the games are reached without a password check;
    // it also chooses where the input is cut in two, as if it arrived in two reads.
    if (size > 0 && (data[0] & 1) != 0) {
        session.AccountId = world.ann;
        session.AccountName = "ann";
    }
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    // Whatever the commands did, the money adds up and never goes below zero.
    auto checkMoney = [&world] {
        const auto balance = world.store.Balance(world.ann);
        Check(balance && *balance >= 0 && *balance == world.store.LedgerTotal(world.ann));
    };
    LineFramer framer;
    for (const auto piece : {bytes.substr(0, cut), bytes.substr(cut)}) {
        framer.Feed(piece);
        while (auto line = framer.NextLine()) {
            Check(line->size() <= LineFramer::kMaxLineLength);
            const auto outcome = RunToCompletion(world.dispatcher.Dispatch(session, *line));
            // No reply may break into two lines on the wire.
            for (const auto& reply : outcome.Lines)
                Check(reply.find_first_of("\r\n") == std::string::npos);
            checkMoney();
            // Amounts read from any text must write back to the same value.
            if (const auto amount = ParseAmountText(*line);
                amount && ParseAmountText(FormatAmountText(*amount)) != amount)
                std::abort();
        }
    }
    // The connection ends: the game settles what was left on the table.
    if (const auto leaving = world.dispatcher.LeaveActiveGame(session))
        leaving();
    checkMoney();
    return 0;
}
