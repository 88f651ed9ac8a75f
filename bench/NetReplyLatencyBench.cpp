// How long a server line takes to come out of ReadReply, against the bare TLS socket's time.
#include "net/INetModule.h"
#include "platform/core/MessageLoop.h"
#include "platform/tls/TlsClientSocket.h"
#include "tests/platform/tls/ScriptedTlsPeer.h"
#include "tests/platform/tls/TestPki.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace korvella
{
namespace
{

using Clock = std::chrono::steady_clock;
using testing::ScriptedTlsPeer;
using testing::TestPki;

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The peer notes the moment it writes each reply; the client measures from there.
struct TimedPeer {
    TestPki pki;
    ScriptedTlsPeer peer {pki.Server()};
    std::atomic<std::int64_t> sentAt {0};
    TimedPeer()
    {
        peer.SetScript([this](const std::string&) {
            sentAt = NowNs();
            return std::string("0:reply=1\n");
        });
    }
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& samplesUs)
{
    std::sort(samplesUs.begin(), samplesUs.end());
    const auto at = [&](double q) {
        return samplesUs[static_cast<std::size_t>(q * static_cast<double>(samplesUs.size() - 1))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = samplesUs.back();
}

// The target: a line written by the server -> ReadReply returns it on the main thread.
void BM_LineToReadReply(benchmark::State& state)
{
    TimedPeer timed;
    InetSettings settings;
    settings.Port = timed.peer.Port();
    settings.CaBundle = timed.pki.CaFile();
    TInet inet(settings);
    inet.ConnectNow();
    auto& loop = platform::MessageLoop::Instance();
    while (inet.State() != InetState::Connected) {
        loop.WaitMessage(100);
        loop.ProcessMessages();
    }
    std::vector<double> samplesUs;
    for (auto _ : state) {
        inet.SendCommand("account");
        const std::string reply = inet.ReadReply();
        const double us = static_cast<double>(NowNs() - timed.sentAt) / 1000.0;
        if (reply.empty()) {
            state.SkipWithError("connection lost");
            break;
        }
        samplesUs.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    inet.Close();
    if (!samplesUs.empty()) {
        ReportPercentiles(state, samplesUs);
    }
}
BENCHMARK(BM_LineToReadReply)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Baseline: the same line read straight off the TLS socket on the same thread, with no reader
// thread, no hand-over and no reply buffer.
void BM_LineToSocketRead(benchmark::State& state)
{
    TimedPeer timed;
    auto connected
        = platform::TlsClientSocket::Connect({"localhost", timed.peer.Port(), 5000, timed.pki.CaFile()});
    if (!connected.Socket) {
        state.SkipWithError(connected.Error.c_str());
        return;
    }
    std::vector<double> samplesUs;
    std::string received;
    for (auto _ : state) {
        connected.Socket->Write("account\r\n", 5000);
        received.clear();
        while (received.find('\n') == std::string::npos) {
            if (connected.Socket->Read(received) != platform::TlsReadStatus::Data) {
                state.SkipWithError("connection lost");
                return;
            }
        }
        const double us = static_cast<double>(NowNs() - timed.sentAt) / 1000.0;
        samplesUs.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    ReportPercentiles(state, samplesUs);
}
BENCHMARK(BM_LineToSocketRead)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvella
