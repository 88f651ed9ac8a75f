// The site's routes over cpp-httplib: one address, "/index.php", with the page in "module".
//
// GET shows a page: module=news, faq, reg or csh (the cashier), lang=ru for Russian, fromgame=1 for the
// compact frame the game shows. POST to reg registers (fields user, pass, pass2); POST to csh logs in
// (user, pass) and answers with a session cookie and a redirect to the cashier's plain address, or logs
// out (logout=1). Names and passwords are only ever read from the form body, never from the address.
#include "server/web/WebSite.h"

#include "server/web/WebPages.h"

#include <array>
#include <httplib.h>
#include <openssl/ssl.h>

namespace korvella
{

namespace
{

// A posted body over 8 KiB is refused by cpp-httplib with 413 before any handler runs; the forms
// carry at most a name and two passwords.
constexpr std::size_t kMaxBody = 8 * 1024;
// Read, write and keep-alive all use this limit, so a slow or idle connection is dropped after 5
// seconds.
constexpr int kTimeoutSeconds = 5;
constexpr std::string_view kHtml = "text/html; charset=utf-8";
// The only modules a request may select; ModuleOf returns these views, never text from the
// request.
constexpr std::array<std::string_view, 4> kModules {"news", "faq", "reg", "csh"};

// Only a known module name is ever repeated back (in links, the log); anything else reads as "news".
std::string_view ModuleOf(const httplib::Request& request)
{
    const std::string given = request.get_param_value("module");
    for (const auto module : kModules)
        if (given == module)
            return module;
    // A module parameter naming no known module gives "", which ServePage and ServeForm answer
    // with 404 and the log writes as "(other)"; only a request without the parameter falls back to
    // news. Example: module=xyz gives 404, no module gives the news page.
    return request.has_param("module") ? "" : "news";
}

PageFrame FrameOf(const httplib::Request& request)
{
    // The language comes from lang through WebLanguageFromCode; fromgame counts only when it is
    // exactly "1".
    return {WebLanguageFromCode(request.get_param_value("lang")), request.get_param_value("fromgame") == "1"};
}

// The same address as the pages' links but with a raw "&", because it goes into a Location header,
// not into HTML.
std::string PlainAddress(const PageFrame& frame, std::string_view module)
{
    return "/index.php?module=" + std::string(module)
        + "&lang=" + std::string(WebLanguageCode(frame.Language)) + (frame.FromGame ? "&fromgame=1" : "");
}

void Send(httplib::Response& response, int status, const std::string& html)
{
    response.status = status;
    response.set_content(html, std::string(kHtml));
}

// The pages load nothing but our style sheet, run no script and may not be framed elsewhere.
void SetSecurityHeaders(httplib::Response& response)
{
    response.set_header("Content-Security-Policy",
        "default-src 'none'; style-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
    // no-store keeps pages that show a balance and a ledger out of browser and proxy caches.
    response.set_header("Cache-Control", "no-store");
}

// Max-Age equals the session's lifetime on the server, so the browser drops the cookie about when
// WebSessions stops accepting the token. Secure sends it only over HTTPS, HttpOnly hides it from
// scripts, SameSite=Strict keeps other sites from sending it along.
std::string SessionCookie(std::string_view token, std::chrono::seconds lifetime)
{
    return std::string(WebSessions::kCookieName) + "=" + std::string(token)
        + "; Path=/; Max-Age=" + std::to_string(lifetime.count()) + "; Secure; HttpOnly; SameSite=Strict";
}

std::string ExpiredCookie()
{
    // Max-Age=0 makes the browser delete the cookie; the name and Path match SessionCookie so the
    // browser takes it as the same cookie.
    return std::string(WebSessions::kCookieName) + "=; Path=/; Max-Age=0; Secure; HttpOnly; SameSite=Strict";
}

// Whether the address itself names a credential field: such a request is refused unread, so a name or a
// password in an address (history, logs, the back list) is never something the site works with.
bool AddressCarriesCredentials(const httplib::Request& request)
{
    // Reads the raw target, not the parsed parameters, so only the address counts here and body
    // fields are not affected. Example: /index.php?module=csh&user=x has the key "user" and is
    // refused; ?username=x is not, since keys are compared whole.
    const auto question = request.target.find('?');
    if (question == std::string::npos)
        return false;
    std::string_view query = std::string_view(request.target).substr(question + 1);
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        // A pair without "=" is taken whole as its key, so a bare "?pass" is refused too.
        const std::string_view key = pair.substr(0, pair.find('='));
        if (key == "user" || key == "pass" || key == "pass2")
            return true;
        query = end == std::string_view::npos ? std::string_view {} : query.substr(end + 1);
    }
    return false;
}

std::string_view SessionToken(const httplib::Request& request)
{
    // An empty view when no cookie names a session, which ServeCashier reads as a visitor who
    // never logged in.
    const auto header = request.get_header_value("Cookie");
    return CookieValue(header, WebSessions::kCookieName).value_or(std::string_view {});
}

// Refuses TLS below 1.2 and renegotiation, then loads the chain and the key; a failure throws with
// the file's name, and the constructor's callback turns that text into its own exception.
SSL_CTX* Configure(SSL_CTX& context, const WebSiteConfig& config)
{
    SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION);
    SSL_CTX_set_options(&context, SSL_OP_NO_RENEGOTIATION);
    if (SSL_CTX_use_certificate_chain_file(&context, config.Certificate.c_str()) != 1)
        throw std::runtime_error(
            config.Certificate.string() + ": cannot load the certificate; run init first");
    if (SSL_CTX_use_PrivateKey_file(&context, config.Key.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error(config.Key.string() + ": cannot load the key");
    return &context;
}

} // namespace

WebSite::WebSite(AccountStore& accountStore, LoginLimiter& limiter, WebSiteConfig chosen)
    : store(accountStore)
    , config(std::move(chosen))
    , accounts(accountStore, limiter, config.Accounts)
    , sessions(config.SessionLifetime, config.MaxSessions)
    , slotReturns(SlotReturns(ChooseSlotWeights(config.SlotReturn)))
{
    // cpp-httplib runs the TLS callback inside the SSLServer constructor, so `problem` can be
    // captured by reference and read just after; a false return leaves the server invalid.
    std::string problem;
    http = std::make_unique<httplib::SSLServer>([this, &problem](SSL_CTX& context) {
        try {
            Configure(context, config);
            return true;
        } catch (const std::exception& failure) {
            problem = failure.what();
            return false;
        }
    });
    if (!http->is_valid())
        throw std::runtime_error(problem.empty() ? "cannot set up TLS for the web site" : problem);
    Route();
    // Port 0 lets the system pick any free port, and the one actually bound is kept in boundPort;
    // otherwise the configured port is bound and a failure throws here, before Start.
    if (config.Port == 0) {
        const int port = http->bind_to_any_port(config.BindAddress);
        if (port <= 0)
            throw std::runtime_error("cannot listen for the web site on " + config.BindAddress);
        boundPort = static_cast<std::uint16_t>(port);
    } else {
        if (!http->bind_to_port(config.BindAddress, config.Port))
            throw std::runtime_error("cannot listen for the web site on " + config.BindAddress + ":"
                + std::to_string(config.Port));
        boundPort = config.Port;
    }
}

WebSite::~WebSite()
{
    // stop makes listen_after_bind return on the serving thread, which is then joined; if Start
    // was never called there is no thread to join.
    http->stop();
    if (serving.joinable())
        serving.join();
}

void WebSite::Start()
{
    // Only accepting runs on this thread; the port was bound in the constructor, so a failure to
    // bind shows there and not here.
    serving = std::thread([this] { http->listen_after_bind(); });
}

void WebSite::Route()
{
    http->set_payload_max_length(kMaxBody);
    http->set_read_timeout(kTimeoutSeconds, 0);
    http->set_write_timeout(kTimeoutSeconds, 0);
    http->set_keep_alive_timeout(kTimeoutSeconds);
    // Requests are logged through LogRequest, which writes only the known paths, methods and
    // modules.
    http->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        LogRequest(request, response);
    });
    // An exception escaping a handler becomes a 500 with the not-found page in the default frame;
    // the log only notes that one happened, not what it said.
    http->set_exception_handler(
        [this](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            if (config.AccessLog)
                config.AccessLog("web site: a request failed inside the server");
            SetSecurityHeaders(response);
            Send(response, 500, NotFoundPage({}));
        });
    http->Get("/", [](const httplib::Request&, httplib::Response& response) {
        // 303 makes the browser follow with a GET to the news page.
        response.set_redirect("/index.php?module=news", 303);
    });
    http->Get(std::string(kStyleSheetPath), [](const httplib::Request&, httplib::Response& response) {
        // The style sheet gets none of the page headers; nosniff keeps browsers from reading it as
        // anything but the CSS it is declared as.
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_content(std::string(StyleSheet()), "text/css; charset=utf-8");
    });
    // The addresses the game's login page opens in the desktop's browser.
    http->Get(R"(/(en|ru)/register\.html)", [](const httplib::Request& request, httplib::Response& response) {
        // Only "en" or "ru" match the pattern, so the code put into the redirect is always one of
        // those two.
        response.set_redirect("/index.php?module=reg&lang=" + request.matches[1].str(), 303);
    });
    http->Get(R"(/(en|ru)/password\.html)", [](const httplib::Request& request, httplib::Response& response) {
        SetSecurityHeaders(response);
        // Shown in the full frame with the site's header, whatever opened it.
        Send(response, 200, PasswordHelpPage({WebLanguageFromCode(request.matches[1].str()), false}));
    });
    http->Get("/index.php", [this](const httplib::Request& request, httplib::Response& response) {
        ServePage(request, response);
    });
    http->Post("/index.php", [this](const httplib::Request& request, httplib::Response& response) {
        ServeForm(request, response);
    });
    // Called for every refusal, also those that already carry their page: only a bare one gets ours.
    http->set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty())
            return;
        SetSecurityHeaders(response);
        // The status stays as the library set it, such as 404 for an unknown path or 413 for an
        // oversized body, with the not-found page as the body.
        Send(response, response.status, NotFoundPage(FrameOf(request)));
    });
}

void WebSite::ServePage(const httplib::Request& request, httplib::Response& response)
{
    // The headers are set first, so every branch below, the refusals included, carries them.
    SetSecurityHeaders(response);
    const PageFrame frame = FrameOf(request);
    // Refused before the module is read: a GET whose address names user, pass or pass2 gets 400
    // whatever it asks for.
    if (AddressCarriesCredentials(request))
        return Send(response, 400, NotFoundPage(frame));
    const std::string_view module = ModuleOf(request);
    if (module == "news")
        Send(response, 200, NewsPage(frame));
    else if (module == "faq")
        Send(response, 200, RulesPage(frame, slotReturns));
    else if (module == "reg")
        Send(response, 200, RegisterPage(frame, {}, ""));
    else if (module == "csh")
        ServeCashier(request, response, false);
    else
        Send(response, 404, NotFoundPage(frame));
}

// Only reg and csh take a post; news, faq and unknown modules get 404.
void WebSite::ServeForm(const httplib::Request& request, httplib::Response& response)
{
    SetSecurityHeaders(response);
    if (AddressCarriesCredentials(request))
        return Send(response, 400, NotFoundPage(FrameOf(request)));
    const std::string_view module = ModuleOf(request);
    if (module == "reg")
        ServeRegistration(request, response);
    else if (module == "csh")
        ServeCashier(request, response, true);
    else
        Send(response, 404, NotFoundPage(FrameOf(request)));
}

void WebSite::ServeRegistration(const httplib::Request& request, httplib::Response& response)
{
    const PageFrame frame = FrameOf(request);
    const WebTexts& t = TextsOf(frame.Language);
    // The name and passwords come from the posted form; a request that also named them in the
    // address was already refused, so get_param_value cannot pick them up from there.
    const std::string name = request.get_param_value("user");
    const RegisterResult result = accounts.Register(
        name, request.get_param_value("pass"), request.get_param_value("pass2"), request.remote_addr);
    // Each result has its status: 200 created, 400 for bad input, 409 for a taken name, 429 for
    // too many tries, 503 when busy. The typed name is echoed only when the name itself passed the
    // checks.
    switch (result) {
    case RegisterResult::Created:
        // The name field is left empty and RegisterPage drops the form, so only the notice shows.
        return Send(response, 200, RegisterPage(frame, {NoticeKind::Good, t.Registered}, ""));
    case RegisterResult::NameInvalid:
        // An impossible name is not shown again: it may be long or hold characters no page should echo.
        return Send(response, 400, RegisterPage(frame, {NoticeKind::Bad, t.NameInvalid}, ""));
    case RegisterResult::NameTaken:
        return Send(response, 409, RegisterPage(frame, {NoticeKind::Bad, t.NameTaken}, name));
    case RegisterResult::PasswordInvalid:
        return Send(response, 400, RegisterPage(frame, {NoticeKind::Bad, t.PasswordInvalid}, name));
    case RegisterResult::PasswordsDiffer:
        return Send(response, 400, RegisterPage(frame, {NoticeKind::Bad, t.PasswordsDiffer}, name));
    case RegisterResult::TooMany:
        return Send(response, 429, RegisterPage(frame, {NoticeKind::Bad, t.TooManyTries}, ""));
    case RegisterResult::Busy:
        return Send(response, 503, RegisterPage(frame, {NoticeKind::Bad, t.TryLater}, ""));
    }
}

void WebSite::ServeCashier(const httplib::Request& request, httplib::Response& response, bool posted)
{
    const PageFrame frame = FrameOf(request);
    const WebTexts& t = TextsOf(frame.Language);
    const auto now = WebSessions::Clock::now();
    const std::string_view token = SessionToken(request);

    // Logout is checked before login, so a post with logout=1 never reaches LogIn, even if it also
    // carries a name and a password.
    if (posted && request.get_param_value("logout") == "1") {
        // The session ends on the server and the cookie in the browser; the 303 makes a reload
        // fetch the login page instead of posting again.
        sessions.Close(token);
        response.set_header("Set-Cookie", ExpiredCookie());
        return response.set_redirect(PlainAddress(frame, "csh"), 303);
    }
    if (posted) {
        const CashierLogin login = accounts.LogIn(
            request.get_param_value("user"), request.get_param_value("pass"), request.remote_addr);
        switch (login.Result) {
        case CashierLoginResult::Accepted:
            // The new token travels only in the cookie; the GET after the redirect finds the
            // session through it.
            response.set_header("Set-Cookie",
                SessionCookie(sessions.Open({login.AccountId, login.DisplayName}, now), sessions.Lifetime()));
            // After a redirect the address, the history and a reload carry no secret and repost nothing.
            return response.set_redirect(PlainAddress(frame, "csh"), 303);
        case CashierLoginResult::Refused:
            return Send(response, 403, CashierLoginPage(frame, {NoticeKind::Bad, t.LoginRefused}));
        case CashierLoginResult::TooMany:
            return Send(response, 429, CashierLoginPage(frame, {NoticeKind::Bad, t.TooManyTries}));
        case CashierLoginResult::Busy:
            return Send(response, 503, CashierLoginPage(frame, {NoticeKind::Bad, t.TryLater}));
        }
    }
    const auto session = sessions.Find(token, now);
    // A session also counts as ended when the store gives no balance for its account.
    const auto balance = session ? store.Balance(session->AccountId) : std::nullopt;
    if (!session || !balance) {
        // No cookie at all is a plain visit and gets the login form with 200; a cookie naming no
        // live session is cleared and answered 403 with a notice that the session ended.
        if (token.empty())
            return Send(response, 200, CashierLoginPage(frame, {}));
        response.set_header("Set-Cookie", ExpiredCookie());
        return Send(response, 403, CashierLoginPage(frame, {NoticeKind::Bad, t.SessionEnded}));
    }
    // At most kLedgerRows entries are asked for and shown.
    const auto entries = store.RecentLedger(session->AccountId, kLedgerRows);
    Send(response, 200, CashierPage(frame, session->DisplayName, *balance, entries));
}

void WebSite::LogRequest(const httplib::Request& request, const httplib::Response& response) const
{
    if (!config.AccessLog)
        return;
    const bool knownPath = request.path == "/" || request.path == "/index.php"
        || request.path == kStyleSheetPath || request.path == "/en/register.html"
        || request.path == "/ru/register.html" || request.path == "/en/password.html"
        || request.path == "/ru/password.html";
    const bool knownMethod = request.method == "GET" || request.method == "POST" || request.method == "HEAD";
    std::string line = "web " + request.remote_addr + " " + (knownMethod ? request.method : "(other)") + " "
        + (knownPath ? request.path : std::string("(other)"));
    if (request.path == "/index.php") {
        const std::string_view module = ModuleOf(request);
        line += " module=" + std::string(module.empty() ? "(other)" : module)
            + " lang=" + std::string(WebLanguageCode(FrameOf(request).Language));
    }
    config.AccessLog(line + " " + std::to_string(response.status));
}

} // namespace korvella
