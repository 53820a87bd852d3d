#pragma once
#include <string>

#include "platform/StoredNotifications.h"

namespace velun {

// Due reminders as desktop notifications through the freedesktop notification service; where
// no such service answers, each one goes to the log instead.
class LibnotifyDelivery : public NotificationDelivery {
public:
    explicit LibnotifyDelivery(const std::string& appName);
    ~LibnotifyDelivery() override;
    void show(int id, const LocalNotification& n, const NotificationChannel& channel) override;
    // Whether a notification service answers; asked the first time only.
    bool serviceFound();

private:
    std::string appName_;
    bool asked_ = false, service_ = false;
};

}  // namespace velun
