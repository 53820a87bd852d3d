#include "platform/Advertising.h"
#include "platform/Reachability.h"

namespace velun {

bool parseReachability(std::string_view text, NetworkReachability& out) {
    if (text == "none") out = NetworkReachability::None;
    else if (text == "mobile") out = NetworkReachability::Mobile;
    else if (text == "local") out = NetworkReachability::LocalNetwork;
    else return false;
    return true;
}

const char* reachabilityName(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::None: return "none";
        case NetworkReachability::Mobile: return "mobile";
        case NetworkReachability::LocalNetwork: return "local";
    }
    return "none";
}

const char* adPlacementName(AdPlacement p) {
    switch (p) {
        case AdPlacement::Banner: return "banner";
        case AdPlacement::Interstitial: return "interstitial";
        case AdPlacement::Rewarded: return "rewarded";
    }
    return "banner";
}

const char* adEventName(AdEvent e) {
    switch (e) {
        case AdEvent::Loaded: return "loaded";
        case AdEvent::FailedToLoad: return "failedToLoad";
        case AdEvent::Opened: return "opened";
        case AdEvent::Closed: return "closed";
        case AdEvent::Rewarded: return "rewarded";
        case AdEvent::FailedToShow: return "failedToShow";
    }
    return "loaded";
}

}  // namespace velun
