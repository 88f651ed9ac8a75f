// libcurl behind our FTP client. One easy handle keeps the control connection between requests.
#include "platform/ftp/FtpClient.h"

#include <cctype>
#include <cstdio>
#include <curl/curl.h>
#include <mutex>

namespace korvella::platform
{

namespace
{

// std::call_once runs the global libcurl setup exactly once, even when clients are built on
// several threads, before any easy handle exists.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The host is a name, optionally followed by ":port". The name may use only letters, digits, dots
// and hyphens. The port must have one to five digits and lie between 1 and 65535, so "0" and
// "70000" fail. The five-digit limit keeps std::stoi from overflowing.
bool ValidHost(const std::string& host)
{
    const std::size_t colon = host.find(':');
    const std::string name = host.substr(0, colon);
    if (name.empty())
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            return false;
    if (colon == std::string::npos)
        return true;
    const std::string port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5)
        return false;
    for (const char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return std::stoi(port) > 0 && std::stoi(port) < 65536;
}

// A name that is one plain path step: never a separator, a parent, or a control character.
bool PlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == '%' || c == '?' || c == '#')
            return false;
    return true;
}

// FileCloser lets unique_ptr close a FILE*. unique_ptr never calls it for a null pointer.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A sink with Text set collects the transfer into that string. Otherwise it writes to File, and
// Failed records that a write to the file went wrong.
struct TSink {
    std::FILE* File = nullptr;
    bool Failed = false;
    std::string* Text = nullptr;
};

// Returning anything other than `bytes` makes libcurl stop the transfer with CURLE_WRITE_ERROR,
// which Classify reports as LocalFailure.
std::size_t WriteToSink(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<TSink*>(user);
    const std::size_t bytes = size * count;
    if (sink->Text) {
        // Text is capped at 1 MiB (1 << 20 bytes). Once a chunk would pass it, the listing is
        // abandoned.
        if (sink->Text->size() + bytes > (std::size_t {1} << 20))
            return 0; // a listing this long is no update folder
        sink->Text->append(data, bytes);
        return bytes;
    }
    if (std::fwrite(data, 1, bytes, sink->File) != bytes) {
        sink->Failed = true;
        return 0;
    }
    return bytes;
}

struct TProgressState {
    const TFtpClient::Progress* Callback = nullptr;
};

// `now` is the count of bytes downloaded so far. A callback returning false makes this return 1,
// so libcurl aborts with CURLE_ABORTED_BY_CALLBACK, which becomes Aborted. An empty callback never
// aborts.
int OnProgress(void* user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* state = static_cast<TProgressState*>(user);
    if (state->Callback && *state->Callback && !(*state->Callback)(static_cast<std::uint64_t>(now)))
        return 1;
    return 0;
}

} // namespace

// Error is the buffer libcurl writes its detailed message into. The destructor releases the easy
// handle if Connect left one open.
struct TFtpClient::Handle {
    CURL* Curl = nullptr;
    char Error[CURL_ERROR_SIZE] {};
    ~Handle()
    {
        if (Curl)
            curl_easy_cleanup(Curl);
    }
};

// The easy handle itself is made only in Connect, so until then Curl stays null.
TFtpClient::TFtpClient()
    : handle_(std::make_unique<Handle>())
{
    InitCurlOnce();
}

TFtpClient::~TFtpClient() = default;

std::string TFtpClient::Url(const std::string& folder, const std::string& name) const
{
    std::string url = base_ + "/" + folder + "/";
    return name.empty() ? url : url + name;
}

// Every request starts from curl_easy_reset, so options from the previous request are cleared,
// such as NOBODY, DIRLISTONLY or a resume offset. The reset keeps the open connection. The error
// buffer is emptied so that an old message is never reported.
void TFtpClient::Prepare(const std::string& url)
{
    CURL* curl = handle_->Curl;
    curl_easy_reset(curl);
    handle_->Error[0] = '\0';
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, handle_->Error);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Only the ftp scheme may be used, including for any redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // NOSIGNAL keeps libcurl's timeouts from relying on signals, which matters when requests run
    // off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.Connect.count()));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(limits_.LowSpeedTime.count()));
    // A transfer slower than LowSpeedBytes per second for LowSpeedTime seconds is abandoned as
    // dropped.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits_.LowSpeedBytes));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits_.LowSpeedTime.count()));
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
}

// Refused means the server answered and said no, so the connection stays usable. Every unlisted
// code also clears `connected_`, and later requests then fail until Connect succeeds again.
TFtpOutcome TFtpClient::Classify(int code)
{
    switch (static_cast<CURLcode>(code)) {
    case CURLE_OK:
        return TFtpOutcome::Done;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_LOGIN_DENIED:
    case CURLE_BAD_DOWNLOAD_RESUME:
        return TFtpOutcome::Refused;
    case CURLE_WRITE_ERROR:
        return TFtpOutcome::LocalFailure;
    case CURLE_ABORTED_BY_CALLBACK:
        return TFtpOutcome::Aborted;
    default:
        connected_ = false;
        return TFtpOutcome::Dropped;
    }
}

// Any earlier session is closed first, so each Connect starts with a fresh handle and fresh
// credentials.
bool TFtpClient::Connect(
    const std::string& host, const std::string& user, const std::string& password, std::string& error)
{
    Disconnect();
    if (!ValidHost(host)) {
        error = "the update host \"" + host + "\" is not a host name";
        return false;
    }
    handle_->Curl = curl_easy_init();
    if (!handle_->Curl) {
        error = "cannot start the FTP client";
        return false;
    }
    base_ = "ftp://" + host;
    user_ = user;
    password_ = password;
    // Logging in and asking for the start folder proves the server is there and takes us.
    Prepare(base_ + "/");
    // NOBODY makes this a login and folder check that transfers nothing.
    curl_easy_setopt(handle_->Curl, CURLOPT_NOBODY, 1L);
    const CURLcode code = curl_easy_perform(handle_->Curl);
    if (code != CURLE_OK) {
        // libcurl's detailed message is used when it wrote one; otherwise the generic text for the
        // code is used.
        error = handle_->Error[0] ? handle_->Error : curl_easy_strerror(code);
        Disconnect();
        return false;
    }
    connected_ = true;
    return true;
}

void TFtpClient::Disconnect()
{
    connected_ = false;
    if (handle_->Curl) {
        curl_easy_cleanup(handle_->Curl); // sends QUIT on the open control connection
        handle_->Curl = nullptr;
    }
}

// DIRLISTONLY asks the server for bare names rather than a full listing. The folder must be a
// single plain step.
std::optional<std::vector<std::string>> TFtpClient::ListNames(const std::string& folder, std::string& error)
{
    if (!connected_ || !PlainName(folder)) {
        error = "not connected";
        return std::nullopt;
    }
    std::string text;
    TSink sink {nullptr, false, &text};
    Prepare(Url(folder, ""));
    curl_easy_setopt(handle_->Curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(handle_->Curl, CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(handle_->Curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(handle_->Curl);
    // Any outcome other than Done loses the partial text. A Dropped outcome also marks the client
    // disconnected through Classify.
    if (Classify(code) != TFtpOutcome::Done) {
        error = handle_->Error[0] ? handle_->Error : curl_easy_strerror(code);
        return std::nullopt;
    }
    std::vector<std::string> names;
    std::string line;
    // Lines end at either CR or LF, and empty lines are skipped. As a result "a\r\nb\r\n" gives
    // {"a", "b"}, with no empty names from CRLF pairs.
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            if (!line.empty())
                names.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        names.push_back(line);
    return names;
}

// The size comes from a NOBODY request. libcurl leaves -1 when the server gave no size, and that
// case is reported as a failure.
std::optional<std::uint64_t> TFtpClient::FileSize(
    const std::string& folder, const std::string& name, std::string& error)
{
    if (!connected_ || !PlainName(folder) || !PlainName(name)) {
        error = "not connected";
        return std::nullopt;
    }
    Prepare(Url(folder, name));
    curl_easy_setopt(handle_->Curl, CURLOPT_NOBODY, 1L);
    const CURLcode code = curl_easy_perform(handle_->Curl);
    curl_off_t size = -1;
    curl_easy_getinfo(handle_->Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    if (Classify(code) != TFtpOutcome::Done || size < 0) {
        error = handle_->Error[0] ? handle_->Error : "the server does not tell the file's size";
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size);
}

TFtpOutcome TFtpClient::Download(const std::string& folder, const std::string& name,
    const std::filesystem::path& file, std::uint64_t offset, const Progress& progress, std::string& error)
{
    if (!connected_ || !PlainName(folder) || !PlainName(name)) {
        error = "not connected";
        return TFtpOutcome::Dropped;
    }
    // Keep exactly the bytes we resume after; a fresh download starts an empty file.
    std::error_code code;
    // The "wb" temporary creates or empties the file and closes it at once. Otherwise resize_file
    // cuts or pads the file to exactly `offset` bytes: a 5000-byte partial file resumed at 4096
    // becomes 4096 bytes long.
    if (offset == 0 || !std::filesystem::exists(file))
        std::unique_ptr<std::FILE, FileCloser>(std::fopen(file.c_str(), "wb"));
    else
        std::filesystem::resize_file(file, offset, code);
    // A failed resize leaves `out` null. A successful one reopens in append mode, so new bytes
    // land right after the kept ones.
    std::unique_ptr<std::FILE, FileCloser> out(code ? nullptr : std::fopen(file.c_str(), "ab"));
    if (!out) {
        error = "cannot write " + file.string();
        return TFtpOutcome::LocalFailure;
    }
    TSink sink {out.get(), false, nullptr};
    TProgressState state {&progress};
    Prepare(Url(folder, name));
    // The server is asked to start sending at `offset`. A server that cannot resume gives
    // CURLE_BAD_DOWNLOAD_RESUME, which Classify reports as Refused.
    curl_easy_setopt(handle_->Curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(offset));
    curl_easy_setopt(handle_->Curl, CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(handle_->Curl, CURLOPT_WRITEDATA, &sink);
    // Progress reports are off by default, and this turns them on so the callback can run.
    curl_easy_setopt(handle_->Curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle_->Curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(handle_->Curl, CURLOPT_XFERINFODATA, &state);
    const CURLcode result = curl_easy_perform(handle_->Curl);
    // The flush happens before the close so that a failed final write is caught. A local write
    // failure is then reported ahead of whatever the network outcome was.
    const bool flushed = std::fflush(out.get()) == 0 && !sink.Failed;
    out.reset();
    if (!flushed) {
        error = "cannot write " + file.string() + " (is the disk full?)";
        return TFtpOutcome::LocalFailure;
    }
    const TFtpOutcome outcome = Classify(result);
    if (outcome != TFtpOutcome::Done)
        error = handle_->Error[0] ? handle_->Error : curl_easy_strerror(result);
    return outcome;
}

} // namespace korvella::platform
