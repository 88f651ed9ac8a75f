// Test client over plain sockets and OpenSSL, with receive time limits on the socket.
#include "tests/server/TlsTestClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvella
{

namespace
{

// Serves as both the receive and the send time limit on the socket, so a blocking read or write
// that makes no progress for 10 seconds fails instead of hanging the test.
constexpr int kTimeLimitSeconds = 10;

} // namespace

// Frees in reverse order of creation. Each guard lets a client that failed partway through
// ConnectFrom be destroyed; for example, one whose socket call failed still has fd -1 and null
// pointers.
TlsTestClient::~TlsTestClient()
{
    if (ssl)
        SSL_free(ssl);
    if (context)
        SSL_CTX_free(context);
    if (fd >= 0)
        ::close(fd);
}

std::unique_ptr<TlsTestClient> TlsTestClient::Connect(
    std::uint16_t port, const std::string& caFile, const std::string& hostName, std::string* error)
{
    return ConnectFrom("127.0.0.1", port, caFile, hostName, error);
}

std::unique_ptr<TlsTestClient> TlsTestClient::ConnectFrom(const std::string& source, std::uint16_t port,
    const std::string& caFile, const std::string& hostName, std::string* error)
{
    // Appends the text of the first queued OpenSSL error, if any, to the reason. It then empties
    // the queue so a later failure does not report a stale error. The empty pointer it returns
    // drops the half-built client, whose destructor releases what was made.
    auto fail = [error](const std::string& why) {
        if (error) {
            char detail[256] = "";
            if (const unsigned long code = ERR_get_error())
                ERR_error_string_n(code, detail, sizeof detail);
            *error = why + " " + detail;
        }
        ERR_clear_error();
        return std::unique_ptr<TlsTestClient>();
    };
    // OpenSSL writes to the socket with plain write(); a server that has dropped us must fail the write,
    // not kill the test program.
    std::signal(SIGPIPE, SIG_IGN);
    // Uses plain new because the constructor is private, which make_unique could not reach.
    std::unique_ptr<TlsTestClient> client(new TlsTestClient());
    client->fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client->fd < 0)
        return fail("socket");
    timeval limit {kTimeLimitSeconds, 0};
    ::setsockopt(client->fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(client->fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const int one = 1;
    ::setsockopt(client->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Binding the chosen source before connect makes the connection leave from that address, while
    // the destination stays the loopback address whatever the source.
    sockaddr_in from {};
    from.sin_family = AF_INET;
    if (::inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1
        || ::bind(client->fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
        return fail("bind " + source);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(client->fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return fail("connect");

    client->context = SSL_CTX_new(TLS_client_method());
    if (!client->context || SSL_CTX_load_verify_locations(client->context, caFile.c_str(), nullptr) != 1)
        return fail("CA file");
    // Without SSL_VERIFY_PEER the handshake would succeed against any certificate, so a wrong
    // chain or name would go unnoticed.
    SSL_CTX_set_verify(client->context, SSL_VERIFY_PEER, nullptr);
    client->ssl = SSL_new(client->context);
    SSL_set_fd(client->ssl, client->fd);
    SSL_set_tlsext_host_name(client->ssl, hostName.c_str());
    X509_VERIFY_PARAM* parameters = SSL_get0_param(client->ssl);
    const bool numeric = hostName.find_first_not_of("0123456789.") == std::string::npos;
    if (numeric)
        X509_VERIFY_PARAM_set1_ip_asc(parameters, hostName.c_str());
    else
        X509_VERIFY_PARAM_set1_host(parameters, hostName.c_str(), 0);
    if (SSL_connect(client->ssl) != 1)
        return fail("handshake");
    return client;
}

// Sending nothing succeeds without touching the connection. Anything else counts only when every
// byte was written, and the error queue is cleared so a later fail() does not pick up this write's
// error.
bool TlsTestClient::SendRaw(std::string_view bytes)
{
    if (bytes.empty())
        return true;
    std::size_t written = 0;
    const int rc = SSL_write_ex(ssl, bytes.data(), bytes.size(), &written);
    ERR_clear_error();
    return rc == 1 && written == bytes.size();
}

// Lines already in the buffer are served first; otherwise it reads chunks until a newline arrives.
// Bytes after that newline stay buffered for the next call, and "pong\r\n" comes back as "pong". A
// failed read or time-out gives nothing and keeps any partial line.
std::optional<std::string> TlsTestClient::ReadLine()
{
    for (;;) {
        const auto end = buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        char chunk[4096];
        std::size_t got = 0;
        if (SSL_read_ex(ssl, chunk, sizeof chunk, &got) != 1) {
            ERR_clear_error();
            return std::nullopt;
        }
        buffer.append(chunk, got);
    }
}

// Turns failures into marker strings that no expected reply equals, so the comparison in the test
// reports them.
std::string TlsTestClient::Ask(std::string_view line)
{
    if (!SendLine(line))
        return "<send failed>";
    return ReadLine().value_or("<no reply>");
}

// Keeps reading and discarding until a read fails. errno is taken right after that read, before
// the calls that follow can touch it.
bool TlsTestClient::WaitForClose()
{
    char chunk[4096];
    for (;;) {
        std::size_t got = 0;
        if (SSL_read_ex(ssl, chunk, sizeof chunk, &got) == 1)
            continue;
        const int savedErrno = errno;
        const int reason = SSL_get_error(ssl, 0);
        ERR_clear_error();
        // A time-out surfaces as a system call error with EAGAIN; anything else means the connection ended.
        if (reason == SSL_ERROR_SYSCALL && (savedErrno == EAGAIN || savedErrno == EWOULDBLOCK))
            return false;
        return true;
    }
}

// The descriptor stays open until the destructor; later sends and reads on this client fail.
void TlsTestClient::Abandon()
{
    ::shutdown(fd, SHUT_RDWR);
}

} // namespace korvella
