#include "Linkprobe.h"

#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

// The file and product version, readable with `readelf -p .comment` without exporting a symbol.
__asm__(".ident \"Linkprobe file version 1.0.0.1, product version 1.0.0.0\"");

namespace {

// Global addresses to ask the kernel about (from the ranges kept for documentation, so no one's host):
// the route it would give a packet for one of them is the route to the rest of the world. Nothing is sent.
constexpr unsigned char FarIpv4[4] = { 203, 0, 113, 1 };
constexpr unsigned char FarIpv6[16] = { 0x20, 0x01, 0x0d, 0xb8, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 };

// Closes a descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// What the kernel answered for one destination.
struct Route {
    int device = 0;
    unsigned char source[16] = {};
    std::size_t sourceLength = 0;
};

// Asks the kernel, over rtnetlink, for the route a packet to `destination` would take: the policy rules,
// every table and the most specific route all apply, as for a real packet. False when there is none or it
// carries no traffic (unreachable, prohibit, blackhole, throw: the kernel answers an error or such a type).
bool lookUpRoute(int family, const unsigned char* destination, std::size_t length, Route& route)
{
    const Descriptor socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (socket.get() < 0)
        return false;
    const timeval patience { 2, 0 };
    ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);

    struct {
        nlmsghdr header;
        rtmsg message;
        char attributes[RTA_SPACE(16)];
    } request {};
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = 1;
    request.message.rtm_family = static_cast<unsigned char>(family);
    request.message.rtm_dst_len = static_cast<unsigned char>(length * 8);
    auto* attribute = reinterpret_cast<rtattr*>(request.attributes);
    attribute->rta_type = RTA_DST;
    attribute->rta_len = static_cast<unsigned short>(RTA_LENGTH(length));
    std::memcpy(RTA_DATA(attribute), destination, length);
    request.header.nlmsg_len = static_cast<unsigned>(NLMSG_LENGTH(sizeof(rtmsg)) + RTA_SPACE(length));

    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(
            socket.get(), &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel)
        < 0)
        return false;

    alignas(nlmsghdr) char answer[8192];
    for (;;) {
        const ssize_t got = ::recv(socket.get(), answer, sizeof answer, 0);
        if (got <= 0)
            return false;
        auto remaining = static_cast<unsigned>(got);
        for (auto* header = reinterpret_cast<nlmsghdr*>(answer); NLMSG_OK(header, remaining);
             header = NLMSG_NEXT(header, remaining)) {
            if (header->nlmsg_seq != request.header.nlmsg_seq)
                continue;
            if (header->nlmsg_type != RTM_NEWROUTE)
                return false;
            // NLMSG_DATA casts in C's way, which GCC refuses here.
            const auto* found
                = reinterpret_cast<const rtmsg*>(reinterpret_cast<const char*>(header) + NLMSG_ALIGN(sizeof(nlmsghdr)));
            if (found->rtm_type != RTN_UNICAST)
                return false;
            auto attributesLeft = static_cast<unsigned>(RTM_PAYLOAD(header));
            for (auto* item = RTM_RTA(found); RTA_OK(item, attributesLeft); item = RTA_NEXT(item, attributesLeft)) {
                const std::size_t size = RTA_PAYLOAD(item);
                if (item->rta_type == RTA_OIF && size == sizeof(int))
                    std::memcpy(&route.device, RTA_DATA(item), sizeof(int));
                if (item->rta_type == RTA_PREFSRC && size == length) {
                    std::memcpy(route.source, RTA_DATA(item), size);
                    route.sourceLength = size;
                }
            }
            return true;
        }
    }
}

// The device is up, has a carrier and is no loopback: routes stay in place when a cable is pulled.
bool deviceCarries(int index)
{
    ifreq request {};
    if (index <= 0 || ::if_indextoname(static_cast<unsigned>(index), request.ifr_name) == nullptr)
        return false;
    const Descriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 || ::ioctl(socket.get(), SIOCGIFFLAGS, &request) != 0)
        return false;
    const unsigned flags = static_cast<unsigned short>(request.ifr_flags);
    return (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
}

// The source address the kernel would put on the packet can be answered from the world: not missing, not
// 0.0.0.0 or 127/8, not ::, ::1 or link-local fe80::/10.
bool isGlobalSource(int family, const Route& route)
{
    const unsigned char* bytes = route.source;
    if (family == AF_INET)
        return route.sourceLength == 4 && bytes[0] != 0 && bytes[0] != 127;
    if (route.sourceLength != 16)
        return false;
    in6_addr address;
    std::memcpy(&address, bytes, sizeof address);
    const bool linkLocal = bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80;
    return !linkLocal && !IN6_IS_ADDR_UNSPECIFIED(&address) && !IN6_IS_ADDR_LOOPBACK(&address);
}

bool reachesTheWorld(int family, const unsigned char* destination, std::size_t length)
{
    Route route;
    return lookUpRoute(family, destination, length, route) && deviceCarries(route.device)
        && isGlobalSource(family, route);
}

} // namespace

unsigned char ComputerIsOnline(void)
{
    return reachesTheWorld(AF_INET, FarIpv4, sizeof FarIpv4) || reachesTheWorld(AF_INET6, FarIpv6, sizeof FarIpv6) ? 1
                                                                                                                   : 0;
}
