#pragma once
#include <map>

#include "platform/Notifications.h"
#include "platform/Trace.h"

namespace velun {

// A notification service that keeps its schedule in memory and reports to the trace.
class RecordingNotifications : public Notifications {
public:
    RecordingNotifications(Trace& trace, int apiLevel = 33) : trace_(trace), apiLevel_(apiLevel) {}
    int apiLevel() const override { return apiLevel_; }
    bool hasPermission() const override { return permission_; }
    void requestPermission() override { permission_ = true; }
    void registerChannel(const NotificationChannel& c) override { channels_[c.id] = c; }
    int schedule(const LocalNotification& n, const std::string& channelId) override;
    bool isScheduled(int id) const override { return scheduled_.contains(id); }
    void cancel(int id) override;
    void cancelAllDisplayed() override {}
    const std::map<int, LocalNotification>& scheduled() const { return scheduled_; }

private:
    Trace& trace_;
    int apiLevel_;
    bool permission_ = false;
    int nextId_ = 1;
    std::map<std::string, NotificationChannel> channels_;
    std::map<int, LocalNotification> scheduled_;
};

}  // namespace velun
