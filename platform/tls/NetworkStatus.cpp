// Interface and name queries behind the connection's online check.
#include "platform/tls/NetworkStatus.h"

#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace korvella::platform
{
namespace
{

struct IfAddrsFree {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};
struct AddrInfoFree {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

bool IsLoopback(const sockaddr* address)
{
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;
}

} // namespace

bool NonLoopbackInterfaceUp()
{
    ifaddrs* found = nullptr;
    // A failed interface query is reported as "no interface up" rather than as an error.
    if (getifaddrs(&found) != 0) {
        return false;
    }
    const std::unique_ptr<ifaddrs, IfAddrsFree> list(found);
    for (const ifaddrs* at = list.get(); at != nullptr; at = at->ifa_next) {
        const unsigned flags = at->ifa_flags;
        // Entries with no address, or with a family other than IPv4 or IPv6, are skipped. An
        // interface that is up and running but has no IP address therefore does not count.
        const bool addressed = at->ifa_addr != nullptr
            && (at->ifa_addr->sa_family == AF_INET || at->ifa_addr->sa_family == AF_INET6);
        if (addressed && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            return true;
        }
    }
    return false;
}

bool ResolvesToLoopback(const std::string& host)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // An empty host is rejected before any lookup. A failed lookup also answers false.
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) {
        return false;
    }
    const std::unique_ptr<addrinfo, AddrInfoFree> list(found);
    for (const addrinfo* at = list.get(); at != nullptr; at = at->ai_next) {
        // One loopback address among all the results is enough, whatever the others are.
        if (IsLoopback(at->ai_addr)) {
            return true;
        }
    }
    return false;
}

} // namespace korvella::platform
