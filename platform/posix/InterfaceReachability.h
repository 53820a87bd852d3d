#pragma once
#include <optional>
#include <string_view>

#include "platform/Reachability.h"

struct ifaddrs;

namespace velun {

// Reachability from the machine's network interfaces: any interface other than loopback
// that is up and running with an IPv4 or IPv6 address counts as a local network. A desktop
// cannot tell mobile data apart, so that answer only comes from a forced value.
class InterfaceReachability final : public Reachability {
public:
    explicit InterfaceReachability(std::optional<NetworkReachability> forced = std::nullopt)
        : forced_(forced) {}

    // The "network" setting: "none", "mobile" or "local" force that answer, "auto" (or empty)
    // reads the interfaces; anything else returns false and leaves forced alone.
    static bool parseSetting(std::string_view text, std::optional<NetworkReachability>& forced);
    static NetworkReachability classify(const ifaddrs* interfaces);

    NetworkReachability current() override;

private:
    std::optional<NetworkReachability> forced_;
};

}  // namespace velun
