#include "bench/DurableLoadClient.h"

#include "bench/LoadPlayer.h"

#include <algorithm>

namespace korvella
{
namespace
{

// A paced player deals new rounds for this long, or for kLoadRounds rounds at its pace when that takes
// longer, so every player plays to about the same end and the rate delivered is not diluted by a ragged
// finish.
constexpr auto kPacedRun = std::chrono::seconds(5);
// Logins under way at once. A thousand handshakes started together queue at the server, and on a busy
// machine some of them wait past its handshake time-out; in turns of this many each waits little.
constexpr int kLoginsAtOnce = 64;
// The loop wakes up for due exchanges at most once in this time; in between, those falling due wait for
// the next wake-up, or for one that replies bring anyway. A wake-up of its own costs tens of microseconds
// here, more than an exchange, so at high rates exchanges go out in groups, while at low rates each still
// goes out when due. A wait shows in the exchange's latency, which runs from the moment it was due.
constexpr auto kSendWindow = std::chrono::milliseconds(1);

} // namespace

std::string LoadAccount(int session)
{
    return "b" + std::to_string(session);
}

DurableLoadClient::DurableLoadClient(const LoadPlan& plan)
    : sessions(plan.Sessions)
    , deadline(LoadClock::now() + plan.TimeLimit)
    , table(std::make_unique<LoadTable>(
          LoadTable {EpollLoop(), DueSchedule(), TlsClientContext(plan.CaFile), LoadResult(), plan.Pace}))
{
    for (int i = 0; i < sessions; ++i)
        players.push_back(std::make_unique<LoadPlayer>(*table, i, plan.Port(i)));
}

DurableLoadClient::~DurableLoadClient() = default;

const LoadResult& DurableLoadClient::Result() const
{
    return table->Result;
}

template<class Step> void DurableLoadClient::Drive(LoadPlayer& player, Step&& step)
{
    using Phase = LoadPlayer::Phase;
    const auto before = player.State();
    step();
    const auto after = player.State();
    loginsSettled += before == Phase::LoggingIn && after != Phase::LoggingIn;
    finished += before != Phase::Finished && after == Phase::Finished;
}

void DurableLoadClient::LogIn()
{
    while (loginsSettled < sessions && Turn()) { }
}

void DurableLoadClient::Play()
{
    const auto start = LoadClock::now();
    const auto dealsUntil = start + std::max<LoadClock::duration>(kPacedRun, table->Pace * 2 * kLoadRounds);
    table->Result.LatenciesMs.reserve(static_cast<std::size_t>(sessions) * 2 * kLoadRounds);
    // Paced players start spread over one pace, so their exchanges fall due evenly.
    for (int i = 0; i < sessions; ++i) {
        auto& player = *players[static_cast<std::size_t>(i)];
        Drive(player, [&] { player.Go(start + table->Pace * i / sessions, dealsUntil, start); });
    }
    while (finished < sessions && Turn()) { }
}

bool DurableLoadClient::Turn()
{
    while (loginsStarted < sessions && loginsStarted - loginsSettled < kLoginsAtOnce) {
        auto& player = *players[static_cast<std::size_t>(loginsStarted++)];
        Drive(player, [&] { player.Start(); });
    }
    auto now = LoadClock::now();
    table->Schedule.TakeDue(now, [&](int session) {
        auto& player = *players[static_cast<std::size_t>(session)];
        Drive(player, [&] { player.SendDue(); });
        lastSent = now;
    });
    if (now >= deadline)
        return false;
    const auto wakeUp = table->Schedule.Empty()
        ? deadline
        : std::min(deadline, std::max(table->Schedule.Earliest(), lastSent + kSendWindow));
    const auto ready = table->Loop.Wait(wakeUp - now);
    now = LoadClock::now();
    for (const auto& event : ready) {
        auto& player = *players[static_cast<std::size_t>(event.data.u64)];
        Drive(player, [&] { player.OnReady(event.events, now); });
    }
    return true;
}

} // namespace korvella
