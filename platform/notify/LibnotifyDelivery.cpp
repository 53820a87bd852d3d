#include "platform/notify/LibnotifyDelivery.h"

#include <libnotify/notify.h>

#include "platform/Log.h"

namespace velun {

LibnotifyDelivery::LibnotifyDelivery(const std::string& appName) : appName_(appName) {}

// Asked once, when the first reminder is shown: the question goes over the session bus, which
// would hold up the start otherwise.
bool LibnotifyDelivery::serviceFound() {
    if (asked_) return service_;
    asked_ = true;
    if (!notify_init(appName_.c_str())) return false;
    // Asking for the server's name is the cheap way to learn whether one is running.
    char *name = nullptr, *vendor = nullptr, *version = nullptr, *specVersion = nullptr;
    service_ = notify_get_server_info(&name, &vendor, &version, &specVersion);
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(specVersion);
    if (!service_) log::info("notifications: no desktop notification service; reminders go to the log");
    return service_;
}

LibnotifyDelivery::~LibnotifyDelivery() {
    if (notify_is_initted()) notify_uninit();
}

void LibnotifyDelivery::show(int id, const LocalNotification& n, const NotificationChannel& channel) {
    const std::string line = "reminder " + std::to_string(id) + ": " + n.title + (n.title.empty() ? "" : " ") + n.text;
    if (!serviceFound()) {
        log::info(line);
        return;
    }
    // A notification without a title shows its text as the summary.
    const std::string summary = n.title.empty() ? n.text : n.title;
    const std::string body = n.title.empty() ? "" : n.text;
    NotifyNotification* note = notify_notification_new(summary.c_str(), body.empty() ? nullptr : body.c_str(), nullptr);
    notify_notification_set_app_name(note, channel.name.empty() ? nullptr : channel.name.c_str());
    notify_notification_set_urgency(note, channel.importance >= 3 ? NOTIFY_URGENCY_NORMAL : NOTIFY_URGENCY_LOW);
    if (!channel.enableVibration && !channel.enableLights)
        notify_notification_set_hint(note, "suppress-sound", g_variant_new_boolean(TRUE));
    if (!channel.id.empty()) notify_notification_set_category(note, channel.id.c_str());
    GError* error = nullptr;
    if (!notify_notification_show(note, &error)) {
        log::info(line + " (the notification service refused it: " + (error ? error->message : "unknown") + ")");
        if (error) g_error_free(error);
    }
    g_object_unref(G_OBJECT(note));
}

}  // namespace velun
