#pragma once
#include <functional>
#include <string>

namespace velun {

enum class AdPlacement { Banner, Interstitial, Rewarded };

// What the advertising SDK reports back; delivered on the main loop.
enum class AdEvent { Loaded, FailedToLoad, Opened, Closed, Rewarded, FailedToShow };

const char* adPlacementName(AdPlacement p);
const char* adEventName(AdEvent e);

class Advertising {
public:
    using Listener = std::function<void(AdPlacement, AdEvent)>;

    virtual ~Advertising() = default;
    virtual void initialize(const std::string& appId) = 0;
    virtual bool isInitialized() const = 0;
    virtual void load(AdPlacement placement, const std::string& unitId) = 0;
    virtual bool isLoaded(AdPlacement placement) const = 0;
    virtual void show(AdPlacement placement) = 0;
    virtual void hide(AdPlacement placement) = 0;
    virtual void setListener(Listener listener) = 0;
    virtual void poll(double now) = 0;
};

}  // namespace velun
