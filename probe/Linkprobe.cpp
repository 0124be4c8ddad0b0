#include "Linkprobe.h"

#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>

// The file and product version, readable with `readelf -p .comment` without exporting a symbol.
__asm__(".ident \"Linkprobe file version 1.0.0.1, product version 1.0.0.0\"");

namespace {

bool isUsableAddress(const sockaddr* address)
{
    if (address == nullptr)
        return false;
    if (address->sa_family == AF_INET) {
        sockaddr_in v4;
        std::memcpy(&v4, address, sizeof v4);
        return v4.sin_addr.s_addr != htonl(INADDR_ANY);
    }
    if (address->sa_family == AF_INET6) {
        sockaddr_in6 v6;
        std::memcpy(&v6, address, sizeof v6);
        const unsigned char* bytes = v6.sin6_addr.s6_addr;
        // fe80::/10 reaches only the local link; :: is no address at all.
        const bool linkLocal = bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80;
        const bool unspecified = IN6_IS_ADDR_UNSPECIFIED(&v6.sin6_addr);
        return !linkLocal && !unspecified;
    }
    return false;
}

bool hasUsableInterface()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        found = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0
            && isUsableAddress(entry->ifa_addr);
    }
    freeifaddrs(list);
    return found;
}

// Reads a routing table of /proc line by line; `isDefault` judges one line. False when the file is missing.
template <typename Judge> bool anyRouteLine(const char* path, Judge isDefault)
{
    std::FILE* table = std::fopen(path, "re");
    if (table == nullptr)
        return false;
    char line[512];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, table) != nullptr)
        found = isDefault(line);
    std::fclose(table);
    return found;
}

// /proc/net/route: "Iface Destination Gateway Flags RefCnt Use Metric Mask ..." in hexadecimal, one header line.
// Routes that carry no traffic count as none: "unreachable" and "prohibit" carry the reject flag, and
// those and "blackhole" have no device ("*").
bool isIpv4DefaultRoute(const char* line)
{
    char device[IFNAMSIZ + 1] = {};
    unsigned destination = 0, gateway = 0, flags = 0, mask = 0;
    if (std::sscanf(line, "%16s %x %x %x %*d %*d %*d %x", device, &destination, &gateway, &flags, &mask) != 5)
        return false;
    return destination == 0 && mask == 0 && (flags & RTF_UP) != 0 && (flags & RTF_REJECT) == 0
        && std::strcmp(device, "lo") != 0 && std::strcmp(device, "*") != 0;
}

// /proc/net/ipv6_route: destination, prefix length, source, source prefix, next hop, metric, refcount, use,
// flags, device. The kernel keeps "unreachable" default routes on lo; those do not count.
bool isIpv6DefaultRoute(const char* line)
{
    char destination[33] = {};
    char device[IFNAMSIZ + 1] = {};
    unsigned prefixLength = 0, flags = 0;
    if (std::sscanf(line, "%32s %x %*s %*s %*s %*s %*s %*s %x %16s", destination, &prefixLength, &flags, device) != 4)
        return false;
    return std::strcmp(destination, "00000000000000000000000000000000") == 0 && prefixLength == 0
        && (flags & RTF_UP) != 0 && (flags & RTF_REJECT) == 0 && std::strcmp(device, "lo") != 0;
}

bool hasDefaultRoute()
{
    return anyRouteLine("/proc/net/route", isIpv4DefaultRoute)
        || anyRouteLine("/proc/net/ipv6_route", isIpv6DefaultRoute);
}

} // namespace

unsigned char ComputerIsOnline(void)
{
    return hasUsableInterface() && hasDefaultRoute() ? 1 : 0;
}
