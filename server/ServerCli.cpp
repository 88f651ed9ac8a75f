// Subcommand parsing and the work of each subcommand.
#include "server/ServerCli.h"

#include "games/common/WireAmount.h"
#include "server/AccountName.h"
#include "server/AccountStore.h"
#include "server/CertificateAuthority.h"
#include "server/DataFolderLock.h"
#include "server/FolderPermissions.h"
#include "server/PasswordHasher.h"
#include "server/SealedRoundStore.h"
#include "server/Server.h"
#include "server/ServerSettings.h"
#include "server/SlotReels.h"
#include "server/StoreLocation.h"
#include "server/web/WebSite.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sodium.h>
#include <sys/resource.h>

namespace korvella
{

namespace
{

// The one help text, printed both by the top-level --help and by each subcommand's --help.
constexpr const char* kHelp = R"(korvella-server: the Korvella game server.

Usage:
  korvella-server init --dir DIR [--store STORE]
      Creates DIR with an empty account store, a local certificate authority (DIR/ca.pem, the file
      clients trust) and a certificate for "localhost" and 127.0.0.1 (key readable by you only).
      STORE is "sqlite" (the default: DIR/accounts.db) or a PostgreSQL address such as
      postgresql:///korvella?host=/run/postgresql; it is kept in DIR/server.conf, which add-account and
      run read. Keep a database password in ~/.pgpass rather than in the address.
  korvella-server add-account --dir DIR NAME PASSWORD BALANCE
  korvella-server add-account --dir DIR [--password-env VAR | --password-stdin] NAME BALANCE
      Adds an account. BALANCE is decimal with up to four decimals (1000.00). To keep the password off the
      command line, pass "-" as PASSWORD or use --password-stdin (first line of standard input), or name an
      environment variable holding it with --password-env.
  korvella-server run --dir DIR [--port PORT] [--web-port PORT] [--bind ADDRESS] [--newest-build N] [LIMITS]
      Serves in the foreground until SIGINT or SIGTERM, then closes every connection and exits.
      Defaults: port 1005, address 0.0.0.0, newest build 1003; port 0 takes any free port, which the
      "listening on" line names. Only one server may serve a folder on
      SQLite; on PostgreSQL any number may share the folder and the database (each on its own port).
      --web-port also serves the casino's web site (news, rules, registration, cashier) over HTTPS on
      that port, with the same certificate, accounts and login limits; without it there is no web site.
      LIMITS (default in brackets; times in seconds; docs/server.md explains them):
        --idle-timeout [180]  --handshake-timeout [10]  --first-line-timeout [70]
        --max-sessions [10000]  --max-sessions-per-address [64]  --hash-threads [one per core]
        --store-batch [256]  --store-connections [4] (PostgreSQL: batches committing at once)
        --login-attempts-per-address [30]  --login-attempts-per-account [10]  --login-rate-window [60]
        --login-checks-per-address [8]  --login-checks [128]
        --login-free-failures [3]  --login-first-delay [2]  --login-max-delay [300]
        --login-account-ceiling [30]  --login-failure-window [900]
  korvella-server slot-table --dir DIR
      Prints the slot machine's virtual reels (the weight of each of a reel's 28 stops) and the exact
      return for 1 to 5 lines, for the target return set in DIR/server.conf (slot-return=96.00, a percent
      from 85 to 99; 96 when not set), which run reads too.

Every subcommand accepts --help.
)";

// Parse's result. dir is kept apart because every subcommand takes --dir. A non-empty problem
// means parsing stopped at the first bad argument, and later arguments were not read.
struct Options {
    std::optional<std::string> dir;
    std::vector<std::pair<std::string, std::string>> valued;
    std::vector<std::string> flags;
    std::vector<std::string> positional;
    bool help = false;
    std::string problem;
};

// Splits args into "--name value" options (those listed in valuedNames), "--flag" options and positional
// arguments. A lone "-" is positional.
Options Parse(const std::vector<std::string>& args, const std::vector<std::string>& valuedNames,
    const std::vector<std::string>& flagNames)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "--help" is recognised only where an option name is expected. In "--dir --help", --dir
        // takes "--help" as its value. In "init --bogus --help", parsing stops at --bogus before
        // help is set, while "init --help --bogus" sets both; callers test help first and print
        // the help text.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg.rfind("--", 0) == 0) {
            const bool valued = arg == "--dir"
                || std::find(valuedNames.begin(), valuedNames.end(), arg) != valuedNames.end();
            const bool flag = std::find(flagNames.begin(), flagNames.end(), arg) != flagNames.end();
            if (!valued && !flag) {
                options.problem = "unknown option " + arg;
                return options;
            }
            if (flag) {
                options.flags.push_back(arg);
                continue;
            }
            if (i + 1 >= args.size()) {
                options.problem = arg + " needs a value";
                return options;
            }
            // A repeated --dir keeps the last value. Other valued options keep every occurrence,
            // and Value returns the first of them.
            if (arg == "--dir")
                options.dir = args[++i];
            else
                options.valued.emplace_back(arg, args[++i]);
        } else {
            options.positional.push_back(arg);
        }
    }
    return options;
}

std::optional<std::string> Value(const Options& options, const std::string& name)
{
    // First occurrence wins: "--port 1 --port 2" yields 1.
    for (const auto& [key, value] : options.valued)
        if (key == name)
            return value;
    return std::nullopt;
}

bool HasFlag(const Options& options, const std::string& name)
{
    return std::find(options.flags.begin(), options.flags.end(), name) != options.flags.end();
}

template<typename Number> bool ParseNumber(const std::string& text, Number& number, Number low, Number high)
{
    Number value {};
    // from_chars reads base 10 without leading spaces or a '+' sign, and the whole text must be
    // consumed. "80x" fails because parsing ends at 'x', "-1" fails for std::uint16_t, and "70000"
    // overflows it. On any failure, number is left unchanged.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size() || value < low || value > high)
        return false;
    number = value;
    return true;
}

// The limits an operator may change on the command line; docs/server.md explains each.
struct LimitOption {
    const char* Name;
    const char* Meaning;
    long Low;
    long High;
    // Set stores an already range-checked value into its ServerConfig field.
    std::function<void(ServerConfig&, long)> Set;
};

// Built once as a function-local static. Run uses it both to tell Parse which names take values
// and to check and apply them, so one new entry here makes an option known, checked and applied.
const std::vector<LimitOption>& LimitOptions()
{
    using std::chrono::seconds;
    // Every Low is 0 or more, so the cast never sees a negative value.
    auto count = [](long value) { return static_cast<std::size_t>(value); };
    static const std::vector<LimitOption> options {
        {"--idle-timeout", "idle timeout", 1, 86400,
            [](ServerConfig& c, long v) { c.IdleTimeout = seconds(v); }},
        {"--handshake-timeout", "handshake timeout", 1, 600,
            [](ServerConfig& c, long v) { c.HandshakeTimeout = seconds(v); }},
        {"--first-line-timeout", "first line timeout", 1, 3600,
            [](ServerConfig& c, long v) { c.FirstLineTimeout = seconds(v); }},
        {"--max-sessions", "session limit", 1, 1000000,
            [count](ServerConfig& c, long v) { c.MaxSessions = count(v); }},
        {"--max-sessions-per-address", "session limit per address", 1, 1000000,
            [count](ServerConfig& c, long v) { c.MaxSessionsPerAddress = count(v); }},
        {"--hash-threads", "number of hashing threads", 1, 256,
            [count](ServerConfig& c, long v) { c.HashThreads = count(v); }},
        {"--store-batch", "store batch size", 1, 100000,
            [count](ServerConfig& c, long v) { c.StoreBatch = count(v); }},
        {"--store-connections", "number of store connections", 1, 64,
            [count](ServerConfig& c, long v) { c.Store.Connections = count(v); }},
        {"--login-attempts-per-address", "login attempts per address", 1, 1000000,
            [count](ServerConfig& c, long v) { c.LoginLimits.AttemptsPerAddress = count(v); }},
        {"--login-attempts-per-account", "login attempts per account", 1, 1000000,
            [count](ServerConfig& c, long v) { c.LoginLimits.AttemptsPerAccount = count(v); }},
        {"--login-rate-window", "login rate window", 1, 86400,
            [](ServerConfig& c, long v) { c.LoginLimits.RateWindow = seconds(v); }},
        {"--login-checks-per-address", "password checks per address", 1, 100000,
            [count](ServerConfig& c, long v) { c.LoginLimits.ChecksPerAddress = count(v); }},
        {"--login-checks", "password checks in all", 1, 1000000,
            [count](ServerConfig& c, long v) { c.LoginLimits.ChecksInAll = count(v); }},
        {"--login-free-failures", "free login failures", 0, 1000,
            [count](ServerConfig& c, long v) { c.LoginLimits.FreeFailures = count(v); }},
        {"--login-first-delay", "first login delay", 1, 86400,
            [](ServerConfig& c, long v) { c.LoginLimits.FirstDelay = seconds(v); }},
        {"--login-max-delay", "longest login delay", 1, 86400,
            [](ServerConfig& c, long v) { c.LoginLimits.MaxDelay = seconds(v); }},
        {"--login-account-ceiling", "login failure ceiling per account", 1, 1000000,
            [count](ServerConfig& c, long v) { c.LoginLimits.AccountCeiling = count(v); }},
        {"--login-failure-window", "login failure window", 1, 86400 * 30,
            [](ServerConfig& c, long v) { c.LoginLimits.FailureWindow = seconds(v); }},
    };
    return options;
}

// A shuffle draws a number per card. libsodium's default asks the kernel for every one of them, a system call
// each (and a slow one on virtual machines); its own generator (ChaCha20, keyed from the kernel's, one state
// per thread, keyed anew after a fork) gives the same quality from memory. Chosen before anything draws.
void UseFastSecureRandom()
{
    // Swaps libsodium's random source for the whole process. Run calls it before the Server, and
    // anything in it, is built.
    randombytes_set_implementation(&randombytes_internal_implementation);
}

// Every connection holds a descriptor; the usual soft limit of 1024 would cap the players well below what
// the loop can serve, so it is raised to the hard limit the system allows.
void RaiseDescriptorLimit()
{
    rlimit limit {};
    // Only the soft limit is raised, to the hard one; for example, soft 1024 and hard 4096 become
    // 4096. Failure of either call is ignored, and the server goes on with the limit it has.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// A folder init has not made yet is named as such, rather than being made up on the spot.
void RequireInitialised(const ServerFiles& files, const StoreLocation& location)
{
    // A shared store has no local store file, so the round key file, which init writes in either
    // case, serves as the mark.
    const auto& made = location.Shared() ? files.RoundKey() : files.Store();
    if (!std::filesystem::exists(made))
        throw std::runtime_error(made.string() + " does not exist; run init first");
}

} // namespace

ServerCli::ServerCli(std::ostream& output, std::ostream& errors, std::istream& input)
    : out(output)
    , err(errors)
    , in(input)
{
}

int ServerCli::Usage(const std::string& problem)
{
    // Usage errors return kUsageError, kept apart from kFailure, which Main returns for thrown
    // failures.
    err << "korvella-server: " << problem << "\n(korvella-server --help lists the commands)\n";
    return kUsageError;
}

int ServerCli::Main(const std::vector<std::string>& args)
{
    if (args.empty())
        return Usage("no command given");
    const std::string& command = args.front();
    // The subcommand's own arguments, without the command word.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") {
        out << kHelp;
        return kSuccess;
    }
    // A subcommand reports bad arguments through Usage; anything it throws becomes one error line
    // naming the command, and kFailure.
    try {
        if (command == "init")
            return Init(rest);
        if (command == "add-account")
            return AddAccount(rest);
        if (command == "run")
            return Run(rest);
        if (command == "slot-table")
            return SlotTable(rest);
    } catch (const std::exception& failure) {
        err << "korvella-server " << command << ": " << failure.what() << "\n";
        return kFailure;
    }
    // Reached only when no subcommand matched.
    return Usage("unknown command \"" + command + "\"");
}

int ServerCli::Init(const std::vector<std::string>& args)
{
    const Options options = Parse(args, {"--store"}, {});
    if (options.help) {
        out << kHelp;
        return kSuccess;
    }
    if (!options.problem.empty())
        return Usage(options.problem);
    if (!options.dir || !options.positional.empty())
        return Usage("init takes --dir DIR [--store STORE] and nothing else");
    const std::string storeSetting = Value(options, "--store").value_or("sqlite");
    // The store setting is checked before anything is created, so a bad --store leaves no files
    // behind.
    if (!ParseStoreLocation(storeSetting))
        return Usage("the store is \"sqlite\" or an address starting postgresql://");
    const ServerFiles files {*options.dir};
    // Order: certificates, then the round key, then server.conf, and last the account store.
    CertificateAuthority::CreateLocal(files);
    // Called so that the key file exists; the returned key is not used here.
    SealedRoundStore::LoadOrCreateKey(files.RoundKey());
    WriteServerSettings(files, storeSetting);
    // Reads back the settings just written, so the store opened is the one that run and
    // add-account will open. The returned handle is dropped at once.
    OpenAccountStore(ReadServerSettings(files).Store, files);
    out << "Created the server data in " << files.Dir.string() << "\nClients trust "
        << files.CaCertificate().string() << "\n";
    return kSuccess;
}

int ServerCli::AddAccount(const std::vector<std::string>& args)
{
    const Options options = Parse(args, {"--password-env"}, {"--password-stdin"});
    if (options.help) {
        out << kHelp;
        return kSuccess;
    }
    if (!options.problem.empty())
        return Usage(options.problem);
    if (!options.dir)
        return Usage("add-account needs --dir DIR");

    const auto passwordEnv = Value(options, "--password-env");
    const bool passwordStdin = HasFlag(options, "--password-stdin");
    // The password is positional only when neither option names another source.
    const bool positionalPassword = !passwordEnv && !passwordStdin;
    if (passwordEnv && passwordStdin)
        return Usage("choose one of --password-env and --password-stdin");
    // For example, "--password-stdin alice 10.00" has 2 positional arguments, while "alice secret
    // 10.00" has 3.
    if (options.positional.size() != (positionalPassword ? 3u : 2u))
        return Usage(positionalPassword ? "add-account takes NAME PASSWORD BALANCE"
                                        : "add-account takes NAME BALANCE");

    const std::string& givenName = options.positional[0];
    // The balance is the last positional argument in both forms.
    const std::string& balanceText = options.positional.back();
    std::string password;
    if (passwordEnv) {
        const char* value = std::getenv(passwordEnv->c_str());
        if (!value)
            return Usage("environment variable " + *passwordEnv + " is not set");
        password = value;
    } else if (passwordStdin || options.positional[1] == "-") {
        // Only the first line of standard input is read.
        if (!std::getline(in, password))
            return Usage("no password on standard input");
        // A trailing carriage return from CRLF input is dropped, so it does not become part of the
        // password.
        if (!password.empty() && password.back() == '\r')
            password.pop_back();
    } else {
        password = options.positional[1];
    }
    if (password.empty())
        return Usage("the password must not be empty");
    // Stored as the server compares what the client sends: composed UTF-8 of characters it can type.
    const auto storedPassword = StoredTextFromUtf8(password);
    if (!storedPassword)
        return Usage("the password must be UTF-8 text of characters the client can type (Windows-1251)");
    // The name is converted the same way as the password, then checked in its stored form.
    const auto stored = StoredTextFromUtf8(givenName);
    if (!stored || !AccountStore::IsValidName(*stored))
        return Usage("invalid account name \"" + givenName
            + "\": 1 to 64 printable characters the client can type (Windows-1251), no \":\"");
    const std::string& name = *stored;
    const auto balance = ParseAmountText(balanceText);
    if (!balance || *balance < 0 || *balance > kMaxBalance)
        return Usage("invalid balance \"" + balanceText
            + "\": use a decimal from 0 to 100000000000000.00 such as 1000.00");

    const ServerFiles files {*options.dir};
    const StoreLocation location = ReadServerSettings(files).Store;
    // Checked before opening, so opening cannot make a new store in a folder that init never set
    // up.
    RequireInitialised(files, location);
    const auto store = OpenAccountStore(location, files);
    const std::string hash = PasswordHasher().Hash(*storedPassword);
    store->CreateAccount(name, hash, *balance);
    out << "Added account \"" << name << "\" with balance " << FormatAmountText(*balance) << "\n";
    return kSuccess;
}

int ServerCli::Run(const std::vector<std::string>& args)
{
    // Parse gets the fixed names plus every limit's name, so it accepts exactly these value
    // options.
    std::vector<std::string> valued {"--port", "--web-port", "--bind", "--newest-build"};
    for (const auto& limit : LimitOptions())
        valued.emplace_back(limit.Name);
    const Options options = Parse(args, valued, {});
    if (options.help) {
        out << kHelp;
        return kSuccess;
    }
    if (!options.problem.empty())
        return Usage(options.problem);
    if (!options.dir || !options.positional.empty())
        return Usage("run takes --dir DIR and options only");
    // Must come before the Server is built, because building it already hashes the decoy password.
    UseFastSecureRandom();

    ServerConfig config;
    config.Files.Dir = *options.dir;
    // Port 0 is allowed and takes any free port. The web port must be 1 or more, because 0 here
    // means no web site.
    if (const auto port = Value(options, "--port"))
        if (!ParseNumber<std::uint16_t>(*port, config.Port, 0, 65535))
            return Usage("invalid port \"" + *port + "\"");
    std::uint16_t webPort = 0;
    if (const auto port = Value(options, "--web-port"))
        if (!ParseNumber<std::uint16_t>(*port, webPort, 1, 65535))
            return Usage("invalid web port \"" + *port + "\"");
    if (const auto bind = Value(options, "--bind"))
        config.BindAddress = *bind;
    if (const auto build = Value(options, "--newest-build"))
        if (!ParseNumber<std::int64_t>(*build, config.NewestBuild, 0, 999999999))
            return Usage("invalid build \"" + *build + "\"");
    // A limit given on the command line is parsed into a long, checked against its range and
    // applied.
    for (const auto& limit : LimitOptions()) {
        if (const auto text = Value(options, limit.Name)) {
            long value = 0;
            if (!ParseNumber<long>(*text, value, limit.Low, limit.High))
                return Usage("invalid " + std::string(limit.Meaning) + " \"" + *text + "\" ("
                    + std::to_string(limit.Low) + " to " + std::to_string(limit.High) + ")");
            limit.Set(config, value);
        }
    }
    // server.conf supplies the store location and slot return, but --store-connections from the
    // command line survives the overwrite. With --store-connections 8, connections holds 8, the
    // settings replace Store, and Connections is set back to 8.
    const ServerSettings settings = ReadServerSettings(config.Files);
    const std::size_t connections = config.Store.Connections;
    config.Store = settings.Store;
    config.Store.Connections = connections;
    config.SlotReturn = settings.SlotReturn;
    RequireInitialised(config.Files, config.Store);
    RequirePrivateFiles(config.Files);
    // Processes sharing a database server may share the folder too; an embedded store has one server.
    std::optional<DataFolderLock> folderLock;
    // Declared before server and site, so the lock is released only after both are destroyed, at
    // the end of this function.
    if (!config.Store.Shared())
        folderLock.emplace(config.Files.Lock());
    RaiseDescriptorLimit();
    // A peer that vanishes while we write must cost only its own connection, never the process.
    std::signal(SIGPIPE, SIG_IGN);
    // The game server's threads and the web site's write to one stream: one line at a time.
    config.Log = [this, lock = std::make_shared<std::mutex>()](std::string_view message) {
        const std::lock_guard hold(*lock);
        err << "korvella-server: " << message << std::endl;
    };
    // webConfig takes its values from config before config is moved into the Server below.
    WebSiteConfig webConfig;
    webConfig.BindAddress = config.BindAddress;
    webConfig.Port = webPort;
    webConfig.Certificate = config.Files.Certificate();
    webConfig.Key = config.Files.Key();
    webConfig.AccessLog = config.Log;
    webConfig.SlotReturn = settings.SlotReturn;
    Server server(std::move(config));
    std::optional<WebSite> site;
    if (webPort != 0) {
        // The site uses the server's account store and limiter. It is declared after server, so it
        // is destroyed first.
        site.emplace(server.Accounts(), server.Limiter(), std::move(webConfig));
        err << "korvella-server: web site on port " << site->Port() << std::endl;
        site->Start();
    }
    // Blocks until SIGINT or SIGTERM; the site and then the server are destroyed on return.
    server.Run(true);
    return kSuccess;
}

int ServerCli::SlotTable(const std::vector<std::string>& args)
{
    const Options options = Parse(args, {}, {});
    if (options.help) {
        out << kHelp;
        return kSuccess;
    }
    if (!options.problem.empty())
        return Usage(options.problem);
    if (!options.dir || !options.positional.empty())
        return Usage("slot-table takes --dir DIR and nothing else");
    // Only server.conf is read here, so the folder's existence is all that is checked.
    if (!std::filesystem::is_directory(*options.dir))
        throw std::runtime_error(*options.dir + " is no folder; run init first");
    const TSlotWeights weights = ChooseSlotWeights(ReadServerSettings(ServerFiles {*options.dir}).SlotReturn);
    for (std::size_t reel = 0; reel < weights.size(); ++reel) {
        out << "reel " << reel + 1 << ":";
        for (const std::uint32_t weight : weights[reel])
            out << " " << weight;
        out << "\n";
    }
    const TSlotReturns returns = SlotReturns(weights);
    // Each return is printed as an exact fraction, Numerator/Denominator, for 1 up to
    // returns.size() lines.
    for (std::size_t lines = 0; lines < returns.size(); ++lines)
        out << "return " << lines + 1 << ": " << returns[lines].Numerator << "/" << returns[lines].Denominator
            << "\n";
    return kSuccess;
}

} // namespace korvella
