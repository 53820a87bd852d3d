#include "platform/headless/ScriptedAds.h"

namespace velun {

void ScriptedAds::initialize(const std::string& appId) {
    initialized_ = true;
    trace_.emit("ad", {{"op", "initialize"}, {"appId", appId}});
}

void ScriptedAds::load(AdPlacement p, const std::string& unitId) {
    trace_.emit("ad", {{"op", "load"}, {"placement", adPlacementName(p)}, {"unit", unitId}});
    if (auto_) queue_.push_back({p, AdEvent::Loaded});
}

void ScriptedAds::show(AdPlacement p) {
    trace_.emit("ad", {{"op", "show"}, {"placement", adPlacementName(p)}});
    if (!loaded_[static_cast<int>(p)]) {
        queue_.push_back({p, AdEvent::FailedToShow});
        return;
    }
    if (auto_ && p != AdPlacement::Banner) {
        queue_.push_back({p, AdEvent::Opened});
        if (p == AdPlacement::Rewarded) queue_.push_back({p, AdEvent::Rewarded});
        queue_.push_back({p, AdEvent::Closed});
    }
}

void ScriptedAds::hide(AdPlacement p) { trace_.emit("ad", {{"op", "hide"}, {"placement", adPlacementName(p)}}); }

void ScriptedAds::poll(double) {
    auto events = std::move(queue_);
    queue_.clear();
    for (auto& e : events) {
        const int i = static_cast<int>(e.placement);
        if (e.event == AdEvent::Loaded) loaded_[i] = true;
        if (e.event == AdEvent::FailedToLoad) loaded_[i] = false;
        if (e.event == AdEvent::Closed && e.placement != AdPlacement::Banner) loaded_[i] = false;
        trace_.emit("ad", {{"op", "event"}, {"placement", adPlacementName(e.placement)}, {"event", adEventName(e.event)}});
        if (listener_) listener_(e.placement, e.event);
    }
}

}  // namespace velun
