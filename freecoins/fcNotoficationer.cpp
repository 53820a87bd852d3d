#include "freecoins/fcNotoficationer.h"

#include <cmath>
#include <ctime>

#include "freecoins/timeController.h"
#include "platform/Engine.h"
#include "platform/Notifications.h"
#include "platform/ProfileStore.h"
#include "platform/Settings.h"
#include "platform/WorldTime.h"
#include "stage/ProfileKeys.h"

namespace velun {

fcNotoficationer* fcNotoficationer::instance = nullptr;

namespace {

struct Words {
    const char* title;
    const char* text;
};

const Words kAd[] = {{"", "تبلیغ ویدیویی در دسترس هست :)"},
                     {"", "ی ویدیو ببین بجاش سکه بگیر :/"},
                     {"", "با دیدن تبلیغ سکه رایگان بگیر :)"}};
const Words kRoulette[] = {{"اهااای ...", "گردونه شانس اماده شده :)"},
                           {"گردونه رو بچرخون :)", "ببین چند تا سکه برنده میشی :)"},
                           {"گردونه شانس :)", "بدو بیا گردونه شانستو بچرخون :)"}};
const Words kDaily[] = {{"جایزه روزانه :)", "بدو بیا جایزت امادس :)"},
                        {"جایزه روزانه :/", "بیا جایزتو بگیر :)"},
                        {"جایزه روزانه :)", "بیا کارتتو انتخاب کن :)"}};
// The third title has a fatha after the alef of its second word.
const Words kQuit[] = {{"دلم برات تنگ شده :(", "بیا ی دست بازی کنیم :("},
                       {"کجایی؟؟؟", "دلتنگت شده بودم :)"},
                       {"اهااای با تواَم :///", "حوصلم سر رفته بیا با هم بازی کنیم :)"}};

}  // namespace

void fcNotoficationer::awake() {
    Notifications* n = services().notifications;
    if (!n) return;
    if (!n->hasPermission()) n->requestPermission();
    n->cancelAllDisplayed();
}

void fcNotoficationer::onApplicationQuit() {
    // However the application ends, the come-back reminders are scheduled once.
    if (quitScheduled_ || !notificationCheckMinSdk()) return;
    quitScheduled_ = true;
    OnQuitNotification("1", 28);
    OnQuitNotification("2", 44);
    OnQuitNotification("3", 80);
}

bool fcNotoficationer::notificationCheckMinSdk() const {
    return services().notifications && services().notifications->apiLevel() > 20;
}

void fcNotoficationer::notificationManager(std::string name) {
    if (!notificationCheckMinSdk()) return;
    if (name == "ad")
        notificationAd();
    else if (name == "roulette")
        notificationRoulette();
    else if (name == "daily")
        notificationDaily();
}

void fcNotoficationer::notificationAd() {
    const Words& w = kAd[engine().random().range(0, 2)];
    send({"channel_idAd", "Default ChannelAd", w.title, w.text, "icon_large", key::notificationAd, 180});
}

void fcNotoficationer::notificationRoulette() {
    const Words& w = kRoulette[engine().random().range(0, 2)];
    send({"channel_idRoulette", "Default ChannelRoulette", w.title, w.text, "icon_large",
          key::notificationRoulette, 21600});
}

void fcNotoficationer::notificationDaily() {
    const Words& w = kDaily[engine().random().range(0, 2)];
    // At the next online midnight, whatever the phone's zone or clock.
    const int sinceMidnight = timeController::instance ? timeController::instance->iOnlineTime2sec : 0;
    send({"channel_idDaily", "Default ChannelDaily", w.title, w.text, "icon_fcdaily",
          key::notificationDaily, 86400 - sinceMidnight});
}

void fcNotoficationer::OnQuitNotification(std::string idChannel, float hour) {
    const Words& w = kQuit[engine().random().range(0, 2)];
    // A come-back reminder that fell due while away means nothing once the user is back.
    send({"channel_idQuit" + idChannel, "Default ChannelQuit" + idChannel, w.title, w.text, "icon_large",
          key::notificationQuit(idChannel), std::llround(static_cast<double>(hour) * 3600), 0});
}

std::int64_t fcNotoficationer::phoneNow() const {
    if (const Settings* s = services().settings; s && s->has("deviceClockStart")) {
        CivilTime start;
        if (parseIsoLocal(s->getString("deviceClockStart"), start))
            return unixFromCivil(start) + static_cast<std::int64_t>(std::floor(engine().time()));
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

void fcNotoficationer::send(const Reminder& r) {
    Notifications* n = services().notifications;
    if (!n) return;
    NotificationChannel channel;
    channel.id = r.channelId;
    channel.name = r.channelName;
    channel.description = "Generic notifications";
    channel.importance = 4;
    channel.lockScreen = LockScreenVisibility::Private;
    channel.showBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.bypassDoNotDisturb = false;
    n->registerChannel(channel);
    LocalNotification note;
    note.title = r.title;
    note.text = r.text;
    note.smallIcon = "icon_small";
    note.largeIcon = r.largeIcon;
    note.fireTime = phoneNow() + r.delaySeconds;
    note.showTimestamp = true;
    note.relevantFor = r.relevantFor;
    ProfileStore& profile = *services().profile;
    // At most one pending reminder per key.
    const int previous = profile.getInt(r.key);
    if (n->isScheduled(previous)) n->cancel(previous);
    profile.setInt(r.key, n->schedule(note, r.channelId));
}

}  // namespace velun
