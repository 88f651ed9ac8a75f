// libFuzzer harness: arbitrary bytes through the line framer and the command dispatcher of one session.
#include "server/AccountStore.h"
#include "server/AmountText.h"
#include "server/CommandDispatcher.h"
#include "server/CoreCommands.h"
#include "server/LineFramer.h"
#include "server/PasswordHasher.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{

using namespace korvella;

struct World {
    PasswordHasher hasher {PasswordHasher::MinimumCost()};
    AccountStore store {":memory:"};
    LoginLimiter limiter;
    CoreServices services {
        store, limiter, 1003, hasher.Hash("decoy"), [] { return LoginLimiter::Clock::now(); }, {}};
    CommandDispatcher dispatcher;

    World()
    {
        store.CreateAccount("ann", hasher.Hash("pw"), 10000000);
        RegisterCoreCommands(dispatcher, services);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static World world;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The first byte chooses where the input is cut in two, as if it arrived in two reads.
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    LineFramer framer;
    SessionState session;
    session.PeerAddress = "fuzz";
    for (const auto piece : {bytes.substr(0, cut), bytes.substr(cut)}) {
        framer.Feed(piece);
        while (auto line = framer.NextLine()) {
            if (line->size() > LineFramer::kMaxLineLength)
                std::abort();
            const auto outcome = RunToCompletion(world.dispatcher.Dispatch(session, *line));
            // Every core command answers with at most one line, and no reply may contain a line end.
            if (outcome.Lines.size() > 1)
                std::abort();
            for (const auto& reply : outcome.Lines)
                if (reply.find('\n') != std::string::npos)
                    std::abort();
            // Amounts read from any text must write back to the same value.
            if (const auto amount = ParseAmountText(*line);
                amount && ParseAmountText(FormatAmountText(*amount)) != amount)
                std::abort();
        }
    }
    return 0;
}
