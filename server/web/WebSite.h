// The casino's web site: news, rules, registration and the cashier over HTTPS, beside the game server.
#pragma once

#include "server/AccountStore.h"
#include "server/LoginLimiter.h"
#include "server/SlotReels.h"
#include "server/web/WebAccounts.h"
#include "server/web/WebSessions.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace httplib
{
class SSLServer;
struct Request;
struct Response;
} // namespace httplib

namespace korvella
{

struct WebSiteConfig {
    std::string BindAddress = "0.0.0.0";
    // 0 lets the system pick a free port (tests); WebSite::Port tells which.
    std::uint16_t Port = 0;
    // The server's certificate chain and key, the same the game server uses.
    std::filesystem::path Certificate;
    std::filesystem::path Key;
    WebAccountsConfig Accounts;
    // How long a cashier login stays valid; the cookie expires with it.
    std::chrono::seconds SessionLifetime {600};
    std::size_t MaxSessions = 100000;
    // One line per request: the peer, the method, the page and language, the status. Never a query's other
    // values, a form or a cookie.
    std::function<void(std::string_view)> AccessLog;
    // The slot machine's target return (hundredths of a percent) the game server plays at: the rules page
    // shows the returns of its virtual reels.
    int SlotReturn = kDefaultSlotReturn;
};

class WebSite
{
public:
    static constexpr std::size_t kLedgerRows = 50;

    // Loads the certificate and binds the port. Throws std::runtime_error naming what failed.
    WebSite(AccountStore& store, LoginLimiter& limiter, WebSiteConfig config);
    // Stops serving and waits for the serving thread.
    ~WebSite();
    WebSite(const WebSite&) = delete;
    WebSite& operator=(const WebSite&) = delete;

    std::uint16_t Port() const { return boundPort; }
    // Serves on a thread of its own until destroyed.
    void Start();

private:
    void Route();
    void ServePage(const httplib::Request& request, httplib::Response& response);
    void ServeForm(const httplib::Request& request, httplib::Response& response);
    void ServeCashier(const httplib::Request& request, httplib::Response& response, bool posted);
    void ServeRegistration(const httplib::Request& request, httplib::Response& response);
    void LogRequest(const httplib::Request& request, const httplib::Response& response) const;

    AccountStore& store;
    WebSiteConfig config;
    WebAccounts accounts;
    WebSessions sessions;
    TSlotReturns slotReturns;
    std::unique_ptr<httplib::SSLServer> http;
    std::uint16_t boundPort = 0;
    std::thread serving;
};

} // namespace korvella
