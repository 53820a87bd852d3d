#include "platform/headless/RecordingNotifications.h"

namespace velun {

int RecordingNotifications::schedule(const LocalNotification& n, const std::string& channelId) {
    const int id = nextId_++;
    scheduled_[id] = n;
    trace_.emit("notify", {{"op", "schedule"}, {"id", id}, {"channel", channelId}, {"title", n.title},
                           {"text", n.text}, {"fireTime", n.fireTime}});
    return id;
}

void RecordingNotifications::cancel(int id) {
    if (scheduled_.erase(id)) trace_.emit("notify", {{"op", "cancel"}, {"id", id}});
}

}  // namespace velun
