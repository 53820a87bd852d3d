#include "platform/notify/LibnotifyDelivery.h"

#include <libnotify/notify.h>

#include "platform/Log.h"
#include "platform/posix/SharedLibrary.h"

namespace velun {
namespace {

// libnotify, opened when the first reminder is shown: with GLib, GIO and GdkPixbuf behind it, it
// would otherwise be loaded before the first frame for something most runs never do.
struct NotifyLibrary {
    decltype(&notify_init) init = nullptr;
    decltype(&notify_uninit) uninit = nullptr;
    decltype(&notify_is_initted) isInitted = nullptr;
    decltype(&notify_get_server_info) serverInfo = nullptr;
    decltype(&notify_notification_new) create = nullptr;
    decltype(&notify_notification_set_app_name) setAppName = nullptr;
    decltype(&notify_notification_set_urgency) setUrgency = nullptr;
    decltype(&notify_notification_set_hint) setHint = nullptr;
    decltype(&notify_notification_set_category) setCategory = nullptr;
    decltype(&notify_notification_show) show = nullptr;
    decltype(&g_variant_new_boolean) newBoolean = nullptr;
    decltype(&g_free) free = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    decltype(&g_object_unref) unref = nullptr;
};
NotifyLibrary lib;

bool loadLibnotify() {
    if (lib.init) return true;
    SharedLibrary library("libnotify.so.4");  // GLib's functions are found through it too
    NotifyLibrary found;
    library.get(found.init, "notify_init");
    library.get(found.uninit, "notify_uninit");
    library.get(found.isInitted, "notify_is_initted");
    library.get(found.serverInfo, "notify_get_server_info");
    library.get(found.create, "notify_notification_new");
    library.get(found.setAppName, "notify_notification_set_app_name");
    library.get(found.setUrgency, "notify_notification_set_urgency");
    library.get(found.setHint, "notify_notification_set_hint");
    library.get(found.setCategory, "notify_notification_set_category");
    library.get(found.show, "notify_notification_show");
    library.get(found.newBoolean, "g_variant_new_boolean");
    library.get(found.free, "g_free");
    library.get(found.freeError, "g_error_free");
    library.get(found.unref, "g_object_unref");
    if (!library.complete()) return false;
    library.keep();
    lib = found;  // kept loaded for the rest of the run
    return true;
}

}  // namespace

LibnotifyDelivery::LibnotifyDelivery(const std::string& appName) : appName_(appName) {}

// Asked once, when the first reminder is shown: the question goes over the session bus, which
// would hold up the start otherwise.
bool LibnotifyDelivery::serviceFound() {
    if (asked_) return service_;
    asked_ = true;
    if (!loadLibnotify()) {
        log::info("notifications: libnotify is not installed; reminders go to the log");
        return false;
    }
    if (!lib.init(appName_.c_str())) return false;
    // Asking for the server's name is the cheap way to learn whether one is running.
    char *name = nullptr, *vendor = nullptr, *version = nullptr, *specVersion = nullptr;
    service_ = lib.serverInfo(&name, &vendor, &version, &specVersion);
    lib.free(name);
    lib.free(vendor);
    lib.free(version);
    lib.free(specVersion);
    if (!service_) log::info("notifications: no desktop notification service; reminders go to the log");
    return service_;
}

LibnotifyDelivery::~LibnotifyDelivery() {
    if (lib.isInitted && lib.isInitted()) lib.uninit();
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
    NotifyNotification* note = lib.create(summary.c_str(), body.empty() ? nullptr : body.c_str(), nullptr);
    lib.setAppName(note, channel.name.empty() ? nullptr : channel.name.c_str());
    lib.setUrgency(note, channel.importance >= 3 ? NOTIFY_URGENCY_NORMAL : NOTIFY_URGENCY_LOW);
    if (!channel.enableVibration && !channel.enableLights) lib.setHint(note, "suppress-sound", lib.newBoolean(TRUE));
    if (!channel.id.empty()) lib.setCategory(note, channel.id.c_str());
    GError* error = nullptr;
    if (!lib.show(note, &error)) {
        log::info(line + " (the notification service refused it: " + (error ? error->message : "unknown") + ")");
        if (error) lib.freeError(error);
    }
    lib.unref(note);
}

}  // namespace velun
