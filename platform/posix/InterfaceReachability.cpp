#include "platform/posix/InterfaceReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/Log.h"

namespace velun {

bool InterfaceReachability::parseSetting(std::string_view text,
                                         std::optional<NetworkReachability>& forced) {
    if (text.empty() || text == "auto") {
        forced.reset();
        return true;
    }
    NetworkReachability value{};
    if (!parseReachability(text, value)) return false;
    forced = value;
    return true;
}

NetworkReachability InterfaceReachability::classify(const ifaddrs* interfaces) {
    constexpr unsigned wanted = IFF_UP | IFF_RUNNING;
    for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        if ((i->ifa_flags & wanted) != wanted || (i->ifa_flags & IFF_LOOPBACK)) continue;
        return NetworkReachability::LocalNetwork;
    }
    return NetworkReachability::None;
}

NetworkReachability InterfaceReachability::current() {
    if (forced_) return *forced_;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        log::warn("reachability: cannot list interfaces: " + std::generic_category().message(errno));
        return NetworkReachability::None;
    }
    const NetworkReachability result = classify(interfaces);
    freeifaddrs(interfaces);
    return result;
}

}  // namespace velun
