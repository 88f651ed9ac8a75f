// The bench's players: TLS sessions on one thread, each on its own account, playing blackjack rounds
// against the server while costing the machine as little as a client can, since it shares the cores with
// the server it measures. One epoll loop drives every socket, and one clock paces every session.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvella
{

using LoadClock = std::chrono::steady_clock;

// The account session i plays on (password "pw").
std::string LoadAccount(int session);

struct LoadPlan {
    int Sessions = 0;
    // From one exchange of a session to its next; zero for the closed loop, each exchange as soon as the
    // reply to the last is in.
    LoadClock::duration Pace {};
    std::string CaFile;
    std::function<std::uint16_t(int session)> Port;
    // Logins and rounds together end by then, even when sessions are still playing.
    LoadClock::duration TimeLimit {};
};

struct LoadResult {
    // Every exchange answered, from the moment it was due to its last reply.
    std::vector<double> LatenciesMs;
    std::size_t Durable = 0;
    std::size_t StoreCommands = 0;
    // Every command line answered, the "ping" ending each exchange included.
    std::size_t Commands = 0;
    std::size_t Refusals = 0;
    // Sessions that could not connect or log in, or whose connection broke.
    std::size_t Failures = 0;
};

struct LoadTable;
class LoadPlayer;

class DurableLoadClient
{
public:
    // Throws std::runtime_error when the plan's CA file cannot be loaded.
    explicit DurableLoadClient(const LoadPlan& plan);
    ~DurableLoadClient();
    DurableLoadClient(const DurableLoadClient&) = delete;
    DurableLoadClient& operator=(const DurableLoadClient&) = delete;

    // Connects and logs every session in, a few at a time so that no handshake waits long at a busy
    // server; returns once every login has succeeded or failed, or the time limit has passed.
    void LogIn();
    // Plays the rounds from now: a paced session deals new rounds for five seconds (or for eight rounds at
    // its pace, if that takes longer), a closed-loop one eight rounds. Returns once every session has
    // finished, or the time limit has passed. A command counts only once its reply is in.
    void Play();

    const LoadResult& Result() const;

private:
    // One wake-up: starts logins while there is room, sends what is due, waits for sockets up to the next
    // due moment and serves them. False once the time limit has passed.
    bool Turn();
    // Runs one of the player's steps and counts what it changed: a login settled, a session finished.
    template<class Step> void Drive(LoadPlayer& player, Step&& step);

    int sessions;
    LoadClock::time_point deadline;
    std::unique_ptr<LoadTable> table;
    std::vector<std::unique_ptr<LoadPlayer>> players;
    int loginsStarted = 0;
    int loginsSettled = 0;
    int finished = 0;
    // When due exchanges last went out.
    LoadClock::time_point lastSent;
};

} // namespace korvella
