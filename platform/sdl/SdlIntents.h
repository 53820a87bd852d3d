#pragma once
#include <functional>
#include <string>

#include "platform/Intents.h"

namespace velun {

// Links and intents on the desktop: web addresses go to the desktop's URL handler; anything else
// (a store's market:// page, say) has no handler here and is only logged.
class SdlIntents final : public Intents {
public:
    using Opener = std::function<bool(const std::string& url)>;
    explicit SdlIntents(std::string packageId, Opener opener = openWithDesktop);

    std::string packageId() const override { return packageId_; }
    bool start(const Intent& intent) override;
    void openUrl(const std::string& url) override;

    // SDL_OpenURL; true when the handler was started.
    static bool openWithDesktop(const std::string& url);
    // http or https with no spaces or control characters: the only links handed to the desktop.
    static bool isWebAddress(const std::string& url);

private:
    std::string packageId_;
    Opener opener_;
};

}  // namespace velun
