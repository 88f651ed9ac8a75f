// A TInet wired to a scripted loopback TLS peer, and a way to run the message loop in tests.
#pragma once

#include "net/INetModule.h"
#include "platform/core/MessageLoop.h"
#include "tests/platform/tls/ScriptedTlsPeer.h"
#include "tests/platform/tls/TestPki.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace korvella::testing
{

// Dispatches messages until `done` holds or `timeout` passes; returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s)
{
    auto& loop = platform::MessageLoop::Instance();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        loop.WaitMessage(static_cast<std::uint32_t>(left.count()));
        loop.ProcessMessages();
    }
    return true;
}

// Dispatches messages for `span` whatever happens.
inline void PumpFor(std::chrono::milliseconds span)
{
    PumpUntil([] { return false; }, span);
}

class InetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { pki_ = new TestPki(); }
    static void TearDownTestSuite()
    {
        delete pki_;
        pki_ = nullptr;
    }

    void SetUp() override
    {
        peer_ = std::make_unique<ScriptedTlsPeer>(pki_->Server());
        inet_ = std::make_unique<TInet>(SettingsFor(peer_->Port()));
        inet_->OnConnect = [this] { ++connects_; };
        inet_->OnDisconnect = [this] { ++disconnects_; };
    }

    void TearDown() override
    {
        inet_.reset();
        peer_.reset();
    }

    static InetSettings SettingsFor(std::uint16_t port)
    {
        InetSettings settings;
        settings.Host = "localhost";
        settings.Port = port;
        settings.CaBundle = pki_->CaFile();
        settings.ConnectTimeout = 5000;
        return settings;
    }

    // Connects and returns the peer's side of the new connection.
    std::shared_ptr<PeerConnection> Connect()
    {
        const int before = connects_;
        inet_->ConnectNow();
        EXPECT_TRUE(PumpUntil([&] { return connects_ > before; })) << inet_->LastError();
        EXPECT_EQ(inet_->State(), InetState::Connected);
        return peer_->Accept();
    }

    static TestPki* pki_;
    std::unique_ptr<ScriptedTlsPeer> peer_;
    std::unique_ptr<TInet> inet_;
    int connects_ = 0;
    int disconnects_ = 0;
};

inline TestPki* InetTest::pki_ = nullptr;

} // namespace korvella::testing
