#include "bench/LoadPlayer.h"

namespace korvella
{
namespace
{

constexpr ExchangeText kDeal {"newgame\r\nbets=10:0:0\r\nping\r\n", 2, 1};
constexpr ExchangeText kStand {"stand\r\nping\r\n", 1, 1};
constexpr ExchangeText kInsureAndStand {"insurance=0:0:0\r\nstand\r\nping\r\n", 2, 2};

// Readiness that a read serves: bytes, or the peer gone (the read then says how).
constexpr std::uint32_t kReadable = EPOLLIN | EPOLLHUP | EPOLLERR;

} // namespace

LoadPlayer::LoadPlayer(LoadTable& shared, int session, std::uint16_t serverPort)
    : table(shared)
    , index(session)
    , port(serverPort)
    , loginText("login=" + LoadAccount(session) + ":pw\r\nstart=bj\r\n")
    , roundsLeft(kLoadRounds)
{
    connection.emplace(table.Tls, "localhost");
}

void LoadPlayer::Start()
{
    // Watched for nothing yet (errors are always reported); the first step says what it waits for.
    if (!table.Loop.Watch(connection->Socket(), 0, static_cast<std::uint64_t>(index)))
        return Finish(true);
    Handshake(connection->Open(port));
}

void LoadPlayer::OnReady(std::uint32_t events, LoadClock::time_point now)
{
    if (phase == Phase::Finished)
        return;
    if (!up)
        return Handshake(connection->Handshake());
    if (!unsent.empty())
        WriteUnsent();
    if (phase != Phase::Finished && ((events & kReadable) || readWaitsWritable))
        Receive(now);
}

void LoadPlayer::Go(
    LoadClock::time_point firstDue, LoadClock::time_point dealsUntil, LoadClock::time_point now)
{
    if (phase != Phase::Ready)
        return;
    phase = Phase::Playing;
    due = firstDue;
    lastDeal = dealsUntil;
    Next(now);
}

void LoadPlayer::SendDue()
{
    if (phase == Phase::Playing)
        Send(exchange->Text);
}

// Until the handshake is done it waits for exactly what TLS asks, so a socket readable while TLS wants to
// write does not wake the loop again and again.
void LoadPlayer::Handshake(TlsProgress progress)
{
    switch (progress) {
    case TlsProgress::WantRead:
        return WatchFor(EPOLLIN);
    case TlsProgress::WantWrite:
        return WatchFor(EPOLLOUT);
    case TlsProgress::Failed:
        return Finish(true);
    case TlsProgress::Done:
        up = true;
        return Send(loginText);
    }
}

// The deal when no round is open; otherwise the decision that ends it.
void LoadPlayer::Next(LoadClock::time_point now)
{
    const bool closedLoop = table.Pace == LoadClock::duration::zero();
    if (!roundOpen && (closedLoop ? roundsLeft-- <= 0 : due >= lastDeal))
        return Finish(false);
    exchange = !roundOpen ? &kDeal : dealerAce ? &kInsureAndStand : &kStand;
    if (due <= now)
        return Send(exchange->Text);
    table.Schedule.Add(due, index);
}

// Sends the text, then reads until the exchange's "pong" (or, for the login, two lines).
void LoadPlayer::Send(std::string_view text)
{
    linesSeen = 0;
    roundEnded = false;
    awaitingReply = true;
    unsent = text;
    WriteUnsent();
}

void LoadPlayer::WriteUnsent()
{
    const auto progress = connection->Write(unsent);
    if (progress == TlsProgress::Failed)
        return Finish(true);
    if (progress == TlsProgress::Done)
        unsent = {};
    // Waiting to read, the write is repeated on the next readable event, before the read.
    writeWaitsWritable = progress == TlsProgress::WantWrite;
    WatchFor(EPOLLIN | (writeWaitsWritable || readWaitsWritable ? EPOLLOUT : 0u));
}

void LoadPlayer::Receive(LoadClock::time_point now)
{
    const auto progress = connection->Read(input);
    readWaitsWritable = progress == TlsProgress::WantWrite;
    // What arrived counts even when the peer closed right after it.
    if (awaitingReply)
        TakeLines(now);
    if (progress == TlsProgress::Failed)
        return Finish(true);
    if (phase != Phase::Finished)
        WatchFor(EPOLLIN | (writeWaitsWritable || readWaitsWritable ? EPOLLOUT : 0u));
}

// Looks at each whole reply line where it lies; the rest waits for more bytes.
void LoadPlayer::TakeLines(LoadClock::time_point now)
{
    std::size_t begin = 0;
    for (auto end = input.find('\n'); end != std::string::npos; end = input.find('\n', begin)) {
        std::string_view line(input.data() + begin, end - begin);
        begin = end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (Ends(line)) {
            input.erase(0, begin);
            return EndExchange(now);
        }
    }
    input.erase(0, begin);
}

// Looks at one reply line; true when it ends the exchange.
bool LoadPlayer::Ends(std::string_view line)
{
    ++linesSeen;
    if (phase == Phase::LoggingIn) {
        loginRefused = loginRefused || (linesSeen == 1 && line != "0:Welcome");
        return linesSeen == 2;
    }
    if (line == "pong")
        return true;
    roundEnded = roundEnded || line == "0:CH=0";
    table.Result.Refusals += line.starts_with("1:");
    if (!roundOpen && line.starts_with("0:H"))
        dealerAce = line.find("H0(A") != std::string_view::npos;
    return false;
}

void LoadPlayer::EndExchange(LoadClock::time_point now)
{
    awaitingReply = false;
    if (phase == Phase::LoggingIn) {
        if (loginRefused)
            return Finish(true);
        phase = Phase::Ready;
        return;
    }
    // Commands count once their reply is here, and from the moment their exchange was due, so a late send
    // shows as latency too.
    auto& result = table.Result;
    result.StoreCommands += exchange->StoreCommands;
    result.Durable += exchange->Durable;
    result.Commands += exchange->StoreCommands + 1;
    result.LatenciesMs.push_back(std::chrono::duration<double, std::milli>(now - due).count());
    due = table.Pace == LoadClock::duration::zero() ? now : due + table.Pace;
    // A deal that ended at once, or a decision whose refusal leaves nothing open, starts anew.
    roundOpen = !roundOpen && !roundEnded;
    Next(now);
}

void LoadPlayer::WatchFor(std::uint32_t events)
{
    if (events == watching)
        return;
    if (!table.Loop.Rewatch(connection->Socket(), events, static_cast<std::uint64_t>(index)))
        return Finish(true);
    watching = events;
}

void LoadPlayer::Finish(bool failing)
{
    if (phase == Phase::Finished)
        return;
    phase = Phase::Finished;
    table.Result.Failures += failing;
    // Closing the socket also takes it out of the epoll set.
    connection.reset();
}

} // namespace korvella
