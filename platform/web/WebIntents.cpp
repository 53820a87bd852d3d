#include "platform/web/WebIntents.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>

#include "platform/Log.h"
#include "platform/sdl/SdlIntents.h"

namespace velun {
namespace {

EM_JS(int, velun_user_agent_size, (), { return lengthBytesUTF8(navigator.userAgent || "") + 1; });
EM_JS(void, velun_user_agent_copy, (char* into, int size), { stringToUTF8(navigator.userAgent || "", into, size); });

// The link goes through an anchor's click, as a tap on a link does; a watch on the page's
// visibility tells whether an app took it. The page's shell keeps the navigation it starts from
// ending the game (it asks whether the page may be left, and the page stays).
EM_JS(void, velun_hand_link, (const char* link), {
    const w = Module.velunLinkWatch = {at: performance.now(), hidden: false};
    if (!Module.velunLinkListening) {
        Module.velunLinkListening = true;
        document.addEventListener("visibilitychange", () => {
            const v = Module.velunLinkWatch;
            if (v && document.visibilityState === "hidden") v.hidden = v.hidden || performance.now() - v.at;
        });
    }
    const a = document.createElement("a");
    a.href = UTF8ToString(link);
    a.rel = "noopener";
    document.body.appendChild(a);
    a.click();
    a.remove();
});

// 1 opened, 0 refused, -1 still waiting.
EM_JS(int, velun_link_outcome, (double withinMs), {
    const w = Module.velunLinkWatch;
    if (!w) return 0;
    if (w.hidden) return w.hidden <= withinMs ? 1 : 0;
    return performance.now() - w.at > withinMs ? 0 : -1;
});

EM_JS(void, velun_open_tab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

}  // namespace

bool WebIntents::storeCanOpen() const {
    std::string agent(static_cast<std::size_t>(velun_user_agent_size()), '\0');
    velun_user_agent_copy(agent.data(), static_cast<int>(agent.size()));
    agent.resize(agent.find('\0'));
    return isAndroidBrowser(agent);
}

Opening WebIntents::open(const Intent& intent) {
    if (SdlIntents::isWebAddress(intent.data)) {
        velun_open_tab(intent.data.c_str());
        return Opening::Opened;
    }
    const std::string link = appLink(intent);
    if (link.empty() || !storeCanOpen()) {
        log::info("intents: nothing in this browser handles " + intent.data);
        return Opening::Refused;
    }
    velun_hand_link(link.c_str());
    return Opening::Waiting;
}

Opening WebIntents::outcome() {
    switch (velun_link_outcome(kHiddenWithinMs)) {
    case 1: return Opening::Opened;
    case -1: return Opening::Waiting;
    default: return Opening::Refused;
    }
}

void WebIntents::openUrl(const std::string& url) {
    if (!SdlIntents::isWebAddress(url)) {
        log::warn("links: not a web address, not opened: " + url);
        return;
    }
    velun_open_tab(url.c_str());
}

}  // namespace velun
