#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/Reachability.h"

namespace velun {

// Reachability as the browser reports it: navigator.onLine, and the kind of link where the browser
// tells it (navigator.connection.type, on Android's Chrome), so that mobile data reads as mobile.
// A browser that calls itself online while no server answers (a page started from its offline copy,
// a network without internet) is not believed: after a request that got no answer at all, the page
// counts as cut off until one gets an answer; while cut off, a light request to `probeUrl` every few
// seconds finds out when the connection is back.
class WebReachability final : public Reachability {
public:
    explicit WebReachability(std::optional<NetworkReachability> forced = std::nullopt, std::string probeUrl = {});
    NetworkReachability current() override;

    // What the browser's answers mean; an unknown kind of link counts as a local network.
    static NetworkReachability fromBrowser(bool online, std::string_view connectionType, bool serversAnswer = true) {
        if (!online || connectionType == "none" || !serversAnswer) return NetworkReachability::None;
        return connectionType == "cellular" ? NetworkReachability::Mobile : NetworkReachability::LocalNetwork;
    }
    // The "network" setting: none, mobile or local forces it; auto (or nothing) asks the browser.
    static bool parseSetting(std::string_view text, std::optional<NetworkReachability>& forced) {
        NetworkReachability r = NetworkReachability::None;
        if (text.empty() || text == "auto") forced.reset();
        else if (parseReachability(text, r)) forced = r;
        else return false;
        return true;
    }

private:
    std::optional<NetworkReachability> forced_;
    std::string probeUrl_;
};

}  // namespace velun
