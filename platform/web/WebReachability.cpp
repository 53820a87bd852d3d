#include "platform/web/WebReachability.h"

#include <emscripten.h>

#include <string>

namespace velun {
namespace {

EM_JS(int, velun_online, (), { return navigator.onLine === false ? 0 : 1; });

// 0 unknown, 1 cellular, 2 none, 3 anything else.
EM_JS(int, velun_connection_type, (), {
    const c = navigator.connection;
    if (!c || !c.type) return 0;
    return c.type === "cellular" ? 1 : c.type === "none" ? 2 : 3;
});

// Whether the last request that ended got an answer from a server. While none did, a light request
// to the probe address, at once and then at most every three seconds, finds out when one does (an
// opaque answer counts: only reaching a server matters).
EM_JS(void, velun_reachability_install, (const char* probe), {
    const url = UTF8ToString(probe);
    Module.velunProbe = function() {
        const now = Date.now();
        if (!url || Module.velunProbing || now - (Module.velunProbedAt || 0) < 3000) return;
        Module.velunProbing = true;
        Module.velunProbedAt = now;
        const control = new AbortController();
        const timer = setTimeout(function() { control.abort(); }, 5000);
        fetch(url, {mode: "no-cors", cache: "no-store", credentials: "omit", signal: control.signal})
            .then(function() { Module.velunReached = true; }, function() {})
            .finally(function() { clearTimeout(timer); Module.velunProbing = false; });
    };
});

EM_JS(int, velun_servers_answer, (), {
    if (Module.velunReached !== false) return 1;
    Module.velunProbe();
    return 0;
});

}  // namespace

WebReachability::WebReachability(std::optional<NetworkReachability> forced, std::string probeUrl)
    : forced_(forced), probeUrl_(std::move(probeUrl)) {
    velun_reachability_install(probeUrl_.c_str());
}

NetworkReachability WebReachability::current() {
    if (forced_) return *forced_;
    static const char* const kinds[] = {"", "cellular", "none", "other"};
    const bool online = velun_online() != 0;
    return fromBrowser(online, kinds[velun_connection_type()], !online || velun_servers_answer() != 0);
}

}  // namespace velun
