#include "platform/sdl/SdlIntents.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/Log.h"

namespace velun {

SdlIntents::SdlIntents(std::string packageId, Opener opener)
    : packageId_(std::move(packageId)), opener_(std::move(opener)) {}

bool SdlIntents::openWithDesktop(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

bool SdlIntents::isWebAddress(const std::string& url) {
    const auto startsWith = [&](std::string_view prefix) {
        return url.size() > prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), url.begin(),
                          [](char p, char c) { return p == std::tolower(static_cast<unsigned char>(c)); });
    };
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
    return clean && (startsWith("http://") || startsWith("https://"));
}

bool SdlIntents::start(const Intent& intent) {
    if (!isWebAddress(intent.data)) {
        log::info("intents: nothing handles " + intent.action + " " + intent.data +
                  (intent.package.empty() ? "" : " (" + intent.package + ")"));
        return false;
    }
    const bool opened = opener_(intent.data);
    if (!opened) log::warn("intents: the desktop could not open " + intent.data);
    return opened;
}

void SdlIntents::openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        log::warn("links: not a web address, not opened: " + url);
        return;
    }
    if (!opener_(url)) log::warn("links: the desktop could not open " + url);
}

}  // namespace velun
