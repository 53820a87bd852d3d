#pragma once
#include <cstdint>
#include <string>

#include "platform/Component.h"

namespace velun {

// Reminders through the phone's local notifications: one when a used free-coin source is ready
// again, and three come-back reminders at every quit. Each keeps the id of its last one in the
// profile, so a new one replaces it instead of piling up.
class fcNotoficationer : public Component {
public:
    static fcNotoficationer* instance;

    void awake() override;
    void onApplicationQuit() override;

    bool notificationCheckMinSdk() const;
    void notificationManager(std::string name);
    void notificationAd();
    void notificationRoulette();
    void notificationDaily();
    void OnQuitNotification(std::string idChannel, float hour);

    // The phone's local time in seconds since the epoch; "deviceClockStart" pins it for runs that
    // must repeat (it then moves with the engine's clock).
    std::int64_t phoneNow() const;

private:
    struct Reminder {
        std::string channelId, channelName, title, text, largeIcon, key;
        std::int64_t delaySeconds = 0;
        std::int64_t relevantFor = 3600;
    };
    void send(const Reminder& r);
    bool quitScheduled_ = false;
};

}  // namespace velun
