#pragma once
#include <string_view>

namespace velun {

enum class NetworkReachability { None, Mobile, LocalNetwork };

// "none", "mobile" or "local"; anything else returns false and leaves out alone.
bool parseReachability(std::string_view text, NetworkReachability& out);
const char* reachabilityName(NetworkReachability r);

class Reachability {
public:
    virtual ~Reachability() = default;
    virtual NetworkReachability current() = 0;
};

}  // namespace velun
