#include "platform/StoredNotifications.h"

#include <limits>

#include <algorithm>

#include "platform/Json.h"
#include "platform/Log.h"

namespace velun {

namespace {

const char* visibilityName(LockScreenVisibility v) {
    return v == LockScreenVisibility::Public ? "public" : v == LockScreenVisibility::Secret ? "secret" : "private";
}

LockScreenVisibility visibilityFrom(const std::string& s) {
    return s == "public" ? LockScreenVisibility::Public
                         : s == "secret" ? LockScreenVisibility::Secret : LockScreenVisibility::Private;
}

bool sameChannel(const NotificationChannel& a, const NotificationChannel& b) {
    return a.id == b.id && a.name == b.name && a.description == b.description && a.importance == b.importance &&
           a.lockScreen == b.lockScreen && a.showBadge == b.showBadge && a.enableLights == b.enableLights &&
           a.enableVibration == b.enableVibration && a.bypassDoNotDisturb == b.bypassDoNotDisturb;
}

}  // namespace

StoredNotifications::StoredNotifications(ProfileStore& store, Trace& trace, Clock clock,
                                         NotificationDelivery* delivery, int apiLevel)
    : store_(store), trace_(trace), clock_(std::move(clock)), delivery_(delivery), apiLevel_(apiLevel) {
    load();
}

// What another launch left; a damaged record is set aside rather than trusted.
void StoredNotifications::load() {
    const std::string text = store_.getString(kPendingKey);
    if (!text.empty()) {
        const Json list = Json::parse(text, nullptr, false);
        if (!list.is_array()) log::warn("notifications: the stored schedule is damaged and is dropped");
        else
            for (const Json& e : list) {
                if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer()) continue;
                Pending p;
                p.channel = e.value("channel", "");
                p.note.title = e.value("title", "");
                p.note.text = e.value("text", "");
                p.note.smallIcon = e.value("smallIcon", "");
                p.note.largeIcon = e.value("largeIcon", "");
                p.note.fireTime = e.value("fireTime", std::int64_t{0});
                p.note.showTimestamp = e.value("showTimestamp", true);
                p.note.relevantFor = e.value("relevantFor", std::int64_t{0});
                pending_[e["id"].get<int>()] = std::move(p);
            }
    }
    const std::string channels = store_.getString(kChannelsKey);
    if (channels.empty()) return;
    const Json all = Json::parse(channels, nullptr, false);
    if (!all.is_array()) return;
    for (const Json& e : all) {
        if (!e.is_object()) continue;
        NotificationChannel c;
        c.id = e.value("id", "");
        c.name = e.value("name", "");
        c.description = e.value("description", "");
        c.importance = e.value("importance", 3);
        c.lockScreen = visibilityFrom(e.value("lockScreen", "private"));
        c.showBadge = e.value("showBadge", false);
        c.enableLights = e.value("enableLights", false);
        c.enableVibration = e.value("enableVibration", false);
        c.bypassDoNotDisturb = e.value("bypassDoNotDisturb", false);
        if (!c.id.empty()) channels_[c.id] = c;
    }
}

void StoredNotifications::save() {
    Json list = Json::array();
    for (const auto& [id, p] : pending_)
        list.push_back({{"id", id},
                        {"channel", p.channel},
                        {"title", p.note.title},
                        {"text", p.note.text},
                        {"smallIcon", p.note.smallIcon},
                        {"largeIcon", p.note.largeIcon},
                        {"fireTime", p.note.fireTime},
                        {"showTimestamp", p.note.showTimestamp},
                        {"relevantFor", p.note.relevantFor}});
    store_.setString(kPendingKey, list.dump());
}

void StoredNotifications::registerChannel(const NotificationChannel& c) {
    if (auto it = channels_.find(c.id); it != channels_.end() && sameChannel(it->second, c)) return;
    channels_[c.id] = c;
    Json all = Json::array();
    for (const auto& [id, ch] : channels_)
        all.push_back({{"id", ch.id},
                       {"name", ch.name},
                       {"description", ch.description},
                       {"importance", ch.importance},
                       {"lockScreen", visibilityName(ch.lockScreen)},
                       {"showBadge", ch.showBadge},
                       {"enableLights", ch.enableLights},
                       {"enableVibration", ch.enableVibration},
                       {"bypassDoNotDisturb", ch.bypassDoNotDisturb}});
    store_.setString(kChannelsKey, all.dump());
}

const NotificationChannel* StoredNotifications::channel(const std::string& id) const {
    auto it = channels_.find(id);
    return it == channels_.end() ? nullptr : &it->second;
}

int StoredNotifications::schedule(const LocalNotification& n, const std::string& channelId) {
    // Ids never repeat across launches, so an id kept by the game names one reminder only.
    // Ids wrap round before the 32-bit limit, past any still pending.
    int id = std::max(1, store_.getInt(kNextIdKey));
    while (pending_.count(id)) id = id == std::numeric_limits<int>::max() ? 1 : id + 1;
    store_.setInt(kNextIdKey, id == std::numeric_limits<int>::max() ? 1 : id + 1);
    pending_[id] = {channelId, n};
    save();
    trace_.emit("notify", {{"op", "schedule"}, {"id", id}, {"channel", channelId}, {"title", n.title},
                           {"text", n.text}, {"fireTime", n.fireTime}});
    return id;
}

bool StoredNotifications::isScheduled(int id) const {
    auto it = pending_.find(id);
    return it != pending_.end() && it->second.note.fireTime > clock_();
}

void StoredNotifications::cancel(int id) {
    if (!pending_.erase(id)) return;
    save();
    trace_.emit("notify", {{"op", "cancel"}, {"id", id}});
}

void StoredNotifications::show(int id, const Pending& p) {
    trace_.emit("notify", {{"op", "show"}, {"id", id}, {"channel", p.channel}, {"title", p.note.title},
                           {"text", p.note.text}});
    NotificationChannel unregistered;
    unregistered.id = p.channel;
    const NotificationChannel* c = channel(p.channel);
    if (delivery_) delivery_->show(id, p.note, c ? *c : unregistered);
    else log::info("reminder: " + p.note.title + (p.note.title.empty() ? "" : " ") + p.note.text);
}

void StoredNotifications::takeDue(const std::function<void(int, const Pending&)>& fn) {
    if (pending_.empty()) return;
    const std::int64_t now = clock_();
    bool changed = false;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.note.fireTime > now) {
            ++it;
            continue;
        }
        const int id = it->first;
        const Pending p = std::move(it->second);
        it = pending_.erase(it);
        changed = true;
        fn(id, p);
    }
    if (changed) save();
}

void StoredNotifications::poll() {
    takeDue([this](int id, const Pending& p) { show(id, p); });
}

void StoredNotifications::catchUp() {
    const std::int64_t now = clock_();
    takeDue([&](int id, const Pending& p) {
        if (now - p.note.fireTime <= p.note.relevantFor) {
            show(id, p);
        } else {
            log::info("notifications: reminder " + std::to_string(id) + " of " + p.channel +
                      " fell due while the game was closed and is no longer relevant; dropped");
        }
    });
}

}  // namespace velun
