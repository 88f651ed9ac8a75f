// One player of the bench's load: connects, logs in, then plays blackjack exchanges when told, each due at
// a moment of the shared schedule, and tallies what its replies say. Driven by the client's epoll loop.
#pragma once

#include "bench/DueSchedule.h"
#include "bench/DurableLoadClient.h"
#include "bench/EpollLoop.h"
#include "bench/TlsClientConnection.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

// A closed-loop player plays this many rounds, a paced one at least this many.
constexpr int kLoadRounds = 8;

// What every player shares: one epoll set, one schedule, one TLS trust, one tally.
struct LoadTable {
    EpollLoop Loop;
    DueSchedule Schedule;
    TlsClientContext Tls;
    LoadResult Result;
    // Zero for the closed loop.
    LoadClock::duration Pace;
};

// What one exchange sends: the deal, or the decision that ends the round (insured under a dealer's ace).
struct ExchangeText {
    std::string_view Text;
    std::size_t StoreCommands;
    std::size_t Durable;
};

class LoadPlayer
{
public:
    enum class Phase {
        LoggingIn, // connecting, in the handshake, or waiting for the login's replies
        Ready, // logged in, waiting to play
        Playing,
        Finished, // done, failed or cut off: the connection is closed
    };

    LoadPlayer(LoadTable& table, int session, std::uint16_t port);

    void Start();
    // The socket is ready for events (epoll's flags); now is when the loop woke up.
    void OnReady(std::uint32_t events, LoadClock::time_point now);
    // Plays from firstDue; a paced player deals no round from dealsUntil on.
    void Go(LoadClock::time_point firstDue, LoadClock::time_point dealsUntil, LoadClock::time_point now);
    // The schedule says this player's exchange is due.
    void SendDue();

    Phase State() const { return phase; }

private:
    void Handshake(TlsProgress progress);
    void Next(LoadClock::time_point now);
    void Send(std::string_view text);
    void WriteUnsent();
    void Receive(LoadClock::time_point now);
    void TakeLines(LoadClock::time_point now);
    bool Ends(std::string_view line);
    void EndExchange(LoadClock::time_point now);
    // Watches the socket for readable, and for writable while a step waits for it.
    void WatchFor(std::uint32_t events);
    void Finish(bool failing);

    LoadTable& table;
    int index;
    std::uint16_t port;
    std::optional<TlsClientConnection> connection;
    Phase phase = Phase::LoggingIn;
    bool up = false;
    std::uint32_t watching = 0;
    bool writeWaitsWritable = false;
    bool readWaitsWritable = false;
    // Sent but not yet taken by TLS: its step is repeated when the socket allows.
    std::string_view unsent;
    bool awaitingReply = false;
    std::string loginText;
    bool loginRefused = false;
    std::size_t linesSeen = 0;
    std::string input;

    LoadClock::time_point due;
    LoadClock::time_point lastDeal;
    int roundsLeft;
    const ExchangeText* exchange = nullptr;
    bool roundOpen = false;
    bool dealerAce = false;
    bool roundEnded = false;
};

} // namespace korvella
