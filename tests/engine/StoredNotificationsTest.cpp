#include <gtest/gtest.h>

#include <limits>

#include <sstream>

#include "platform/Log.h"
#include "platform/StoredNotifications.h"
#include "platform/headless/MemoryProfileStore.h"

namespace velun::test {
namespace {

// A delivery that remembers what it was given.
struct Shown : NotificationDelivery {
    void show(int id, const LocalNotification& n, const NotificationChannel& c) override {
        ids.push_back(id);
        channels.push_back(c.id);
    }
    std::vector<int> ids;
    std::vector<std::string> channels;
};

struct Launch {
    Launch(MemoryProfileStore& store, std::int64_t& now) : trace(&out), service(store, trace, [&now] { return now; }, &shown) {}
    std::ostringstream out;
    Trace trace;
    Shown shown;
    StoredNotifications service;
};

LocalNotification at(std::int64_t t, std::int64_t relevantFor = 3600) {
    LocalNotification n;
    n.title = "t";
    n.text = "x";
    n.fireTime = t;
    n.relevantFor = relevantFor;
    return n;
}

TEST(StoredNotifications, IdsAndTheScheduleOutliveALaunchAndACancelTakesExactlyItsOwn) {
    MemoryProfileStore store;
    std::int64_t now = 1000;
    int a = 0, b = 0;
    {
        Launch first(store, now);
        a = first.service.schedule(at(2000), "channel_idAd");
        b = first.service.schedule(at(3000), "channel_idRoulette");
    }
    Launch second(store, now);
    EXPECT_TRUE(second.service.isScheduled(a));
    EXPECT_TRUE(second.service.isScheduled(b));
    const int c = second.service.schedule(at(4000), "channel_idAd");
    EXPECT_GT(c, b) << "ids never start over";
    second.service.cancel(a);
    EXPECT_FALSE(second.service.isScheduled(a));
    EXPECT_TRUE(second.service.isScheduled(b));
    EXPECT_TRUE(second.service.isScheduled(c));
    EXPECT_FALSE(second.service.isScheduled(c + 1));
}

TEST(StoredNotifications, IdsAtThe32BitLimitWrapRoundPastThosePending) {
    MemoryProfileStore store;
    std::int64_t now = 1000;
    Launch launch(store, now);
    const int low = launch.service.schedule(at(5000), "channel_idAd");
    store.setInt(StoredNotifications::kNextIdKey, std::numeric_limits<int>::max());
    const int last = launch.service.schedule(at(5000), "channel_idAd");
    EXPECT_EQ(last, std::numeric_limits<int>::max());
    const int next = launch.service.schedule(at(5000), "channel_idAd");
    EXPECT_GT(next, 0);
    EXPECT_NE(next, low) << "a pending id is never given twice";
    EXPECT_TRUE(launch.service.isScheduled(low));
    EXPECT_TRUE(launch.service.isScheduled(last));
    EXPECT_TRUE(launch.service.isScheduled(next));
}

TEST(StoredNotifications, ADueReminderIsShownWhileRunningAndIsPendingNoMore) {
    MemoryProfileStore store;
    std::int64_t now = 1000;
    Launch l(store, now);
    const int id = l.service.schedule(at(1180), "channel_idAd");
    l.service.poll();
    EXPECT_TRUE(l.shown.ids.empty());
    now = 1180;
    EXPECT_FALSE(l.service.isScheduled(id)) << "its time has come";
    l.service.poll();
    EXPECT_EQ(l.shown.ids, std::vector<int>{id});
    EXPECT_EQ(l.shown.channels, std::vector<std::string>{"channel_idAd"});
    l.service.poll();
    EXPECT_EQ(l.shown.ids.size(), 1u) << "shown once";
    EXPECT_TRUE(l.service.pending().empty());
    EXPECT_NE(l.out.str().find(R"("op":"show")"), std::string::npos);
}

TEST(StoredNotifications, WhatFellDueWhileClosedIsShownAtStartIfStillRelevantElseDroppedWithALogLine) {
    MemoryProfileStore store;
    std::int64_t now = 0;
    int fresh = 0, stale = 0, comeBack = 0, later = 0;
    {
        Launch first(store, now);
        fresh = first.service.schedule(at(4000), "channel_idAd");
        stale = first.service.schedule(at(100), "channel_idRoulette");  // more than an hour ago
        comeBack = first.service.schedule(at(4500, 0), "channel_idQuit1");  // the user is back
        later = first.service.schedule(at(90000), "channel_idQuit2");
    }
    now = 5000;  // the next start
    std::vector<std::string> lines;
    log::setObserver([&](std::string_view, std::string_view line) { lines.emplace_back(line); });
    Launch next(store, now);
    next.service.catchUp();
    log::setObserver(nullptr);
    EXPECT_EQ(next.shown.ids, std::vector<int>{fresh});
    int dropped = 0;
    for (auto& l : lines)
        dropped += l.find("dropped") != std::string::npos &&
                   (l.find(" " + std::to_string(stale) + " ") != std::string::npos ||
                    l.find(" " + std::to_string(comeBack) + " ") != std::string::npos);
    EXPECT_EQ(dropped, 2);
    ASSERT_EQ(next.service.pending().size(), 1u);
    EXPECT_TRUE(next.service.isScheduled(later));
}

TEST(StoredNotifications, ChannelOptionsAreRecordedAndKept) {
    MemoryProfileStore store;
    std::int64_t now = 0;
    NotificationChannel c;
    c.id = "channel_idDaily";
    c.name = "Default ChannelDaily";
    c.importance = 4;
    c.lockScreen = LockScreenVisibility::Secret;
    c.showBadge = true;
    c.enableLights = true;
    c.enableVibration = false;
    c.bypassDoNotDisturb = true;
    { Launch(store, now).service.registerChannel(c); }
    Launch again(store, now);
    const NotificationChannel* kept = again.service.channel("channel_idDaily");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->name, "Default ChannelDaily");
    EXPECT_EQ(kept->lockScreen, LockScreenVisibility::Secret);
    EXPECT_TRUE(kept->showBadge);
    EXPECT_TRUE(kept->enableLights);
    EXPECT_FALSE(kept->enableVibration);
    EXPECT_TRUE(kept->bypassDoNotDisturb);
    EXPECT_EQ(again.service.channel("channel_idAd"), nullptr);
}

TEST(StoredNotifications, ADamagedScheduleIsSetAsideNotTrusted) {
    MemoryProfileStore store;
    store.setString(StoredNotifications::kPendingKey, "[{\"id\": \"x\"}, 7, {bad");
    std::int64_t now = 0;
    Launch l(store, now);
    EXPECT_TRUE(l.service.pending().empty());
    EXPECT_EQ(l.service.schedule(at(10), "c"), 1);
}

}  // namespace
}  // namespace velun::test
