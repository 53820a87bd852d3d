#pragma once
#include <cstdint>
#include <string>

namespace velun {

struct NotificationChannel {
    std::string id, name, description;
    int importance = 4;
};

struct LocalNotification {
    std::string title, text, smallIcon, largeIcon;
    std::int64_t fireTime = 0;  // seconds since the Unix epoch, local time
    bool showTimestamp = true;
};

class Notifications {
public:
    virtual ~Notifications() = default;
    virtual int apiLevel() const = 0;
    virtual bool hasPermission() const = 0;
    virtual void requestPermission() = 0;
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    // Returns the id the service gives the new notification.
    virtual int schedule(const LocalNotification& n, const std::string& channelId) = 0;
    virtual bool isScheduled(int id) const = 0;
    virtual void cancel(int id) = 0;
    virtual void cancelAllDisplayed() = 0;
};

}  // namespace velun
