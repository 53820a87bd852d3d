#include "freecoins/FreeCoins.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "freecoins/fcNotoficationer.h"
#include "freecoins/timeController.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "platform/TextShaper.h"
#include "platform/WorldTime.h"
#include "stage/ProfileKeys.h"

namespace velun {

namespace {

const char* const kNeverUsed = "0000-00-00";
const char* const kWaitingLabel = "منتظر ساعت";

// The stored values come only from the stamp and the first-run defaults; a stray piece reads 0.
std::vector<std::string> splitInto(const std::string& text, char at, std::array<int, 3>& out) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == at) {
            pieces.push_back(text.substr(from, i - from));
            from = i + 1;
        }
    out = {};
    for (std::size_t i = 0; i < pieces.size() && i < 3; ++i)
        out[i] = timeController::readDecimal(pieces[i]).value_or(0);
    return pieces;
}

void setShown(const Ref<UiText>& text, bool on) {
    if (UiText* t = text.get()) t->object().setActive(on);
}

}  // namespace

long long FreeCoins::daysBetween(const std::array<int, 3>& stored, const std::array<int, 3>& online) {
    auto dayNumber = [](const std::array<int, 3>& d) {
        CivilTime t;
        t.year = d[0];
        t.month = d[1];
        t.day = d[2];
        return unixFromCivil(t) / 86400;
    };
    return dayNumber(online) - dayNumber(stored);
}

bool FreeCoins::isNewDay(const std::array<int, 3>& stored, const std::array<int, 3>& online) {
    return daysBetween(stored, online) > 0;
}

int FreeCoins::timeSince(const std::array<int, 3>& stored, int storedSec, const std::array<int, 3>& online,
                         int onlineSec) {
    const long long since = daysBetween(stored, online) * 86400 + onlineSec - storedSec;
    return static_cast<int>(std::clamp<long long>(since, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool FreeCoins::isStampInTheFuture(const std::array<int, 3>& stored, int storedSec,
                                   const std::array<int, 3>& online, int onlineSec) {
    return timeSince(stored, storedSec, online, onlineSec) < 0;
}

bool FreeCoins::isStampBeyondReason(const std::array<int, 3>& stored, int storedSec,
                                    const std::array<int, 3>& online, int onlineSec) {
    return timeSince(stored, storedSec, online, onlineSec) < -kAheadKept;
}

std::string FreeCoins::clockMechanism(int sec) {
    if (sec <= 0) return "0";
    const int h = sec / 3600, m = sec / 60 % 60, s = sec % 60;
    char text[32];
    if (h >= 1)
        std::snprintf(text, sizeof text, "%d:%02d:%02d", h, m, s);
    else if (m >= 1)
        std::snprintf(text, sizeof text, "%d:%02d", m, s);
    else
        std::snprintf(text, sizeof text, "%d", s);
    return text;
}

void FreeCoins::showReady(bool ready) const {
    setShown(tFreeCoins, !ready);
    setShown(tFreeCoinsReady, ready);
}

void FreeCoins::loadingDateTime(Component& host) {
    if (!processMe) return;
    const UiText* countdown = tFreeCoins.get();
    if (isDateTimeLoaded && countdown && countdown->object().activeInHierarchy()) {
        getTime(host);
        return;
    }
    isDateTimeLoaded = true;
    getDateTime(host);
    if (Animator* a = gFreeCoinsAnim.get(); a && !a->getBool("anim")) a->setBool("anim", true);
}

void FreeCoins::getDateTime(Component& host) {
    ProfileStore& profile = *host.services().profile;
    const std::string date = profile.getString(key::freeCoinsDate(sFreeCoinsName));
    if (date == kNeverUsed) {
        showReady(true);
        return;
    }
    sFreeCoinsDate = splitInto(date, '-', iFreeCoinsDate);
    sFreeCoinsTime =
        splitInto(profile.getString(key::freeCoinsTime(sFreeCoinsName)), ':', iFreeCoinsTime);
    iFCTimeLast = iFreeCoinsTime[0] * 3600 + iFreeCoinsTime[1] * 60 + iFreeCoinsTime[2];
    getTime(host);
}

void FreeCoins::getTime(Component& host) {
    const timeController* clock = timeController::instance;
    if (!clock) return;
    // Whole calendar days count, however many: a week away is a week, not one day.
    const long long days = daysBetween(iFreeCoinsDate, clock->iOnlineDate);
    itsNewDay = days > 0;
    iFCTimeOffset2sec = static_cast<int>(std::clamp<long long>(days, 0, 20000) * 86400);
    iFreeCoinsTimePassed = clock->iOnlineTime2sec + iFCTimeOffset2sec;
    // A stamp a little after the online clock stands (a use is never moved back, or a clock set
    // back would replay it); one far beyond it, left by a date once wrongly believed, would lock the
    // source for years: its cooldown starts again now, and so does its reminder.
    if (!restamping_ &&
        isStampBeyondReason(iFreeCoinsDate, iFCTimeLast, clock->iOnlineDate, clock->iOnlineTime2sec)) {
        restamping_ = true;
        if (fcNotoficationer::instance) fcNotoficationer::instance->notificationManager(sFreeCoinsName);
        setDateTime(host, stampNow(*clock), true);
        restamping_ = false;
        return;
    }
    iTimeDiffrence = timeSince(iFreeCoinsDate, iFCTimeLast, clock->iOnlineDate, clock->iOnlineTime2sec);
    if (iTimeDiffrence < iFreeCoinsAmount) {
        if (UiText* t = tFreeCoins.get())
            t->text = persianDigits(shapeWith(host.services().shaper,
                                              clockMechanism(iFreeCoinsAmount - iTimeDiffrence)));
        showReady(false);
        return;
    }
    showReady(true);
    // A nudge now and then draws the eye to a ready source.
    const int draw = host.engine().random().range(1, 8);
    if (Animator* a = gFreeCoinsAnim.get(); draw >= 6 && a && a->getBool("anim")) a->play("freeCoins shake");
}

FreeCoins::Stamp FreeCoins::stampNow(const timeController& clock) const {
    const auto& d = clock.iOnlineDate;
    const auto& t = clock.iOnlineTime;
    // The daily source counts from the start of its day.
    return {std::to_string(d[0]) + "-" + std::to_string(d[1]) + "-" + std::to_string(d[2]),
            sFreeCoinsName == "daily" ? std::string("00:00:01")
                                      : std::to_string(t[0]) + ":" + std::to_string(t[1]) + ":" + std::to_string(t[2])};
}

void FreeCoins::setDateTime(Component& host) {
    if (const timeController* clock = timeController::instance) setDateTime(host, stampNow(*clock));
}

bool FreeCoins::isBefore(const Stamp& a, const Stamp& b) {
    std::array<int, 3> da{}, ta{}, db{}, tb{};
    splitInto(a.date, '-', da);
    splitInto(a.time, ':', ta);
    splitInto(b.date, '-', db);
    splitInto(b.time, ':', tb);
    return timeSince(da, ta[0] * 3600 + ta[1] * 60 + ta[2], db, tb[0] * 3600 + tb[1] * 60 + tb[2]) > 0;
}

void FreeCoins::setDateTime(Component& host, const Stamp& stamp, bool restart) {
    ProfileStore& profile = *host.services().profile;
    const std::string storedDate = profile.getString(key::freeCoinsDate(sFreeCoinsName));
    const Stamp stored{storedDate, profile.getString(key::freeCoinsTime(sFreeCoinsName))};
    // A use is never moved back: the last one stands when it was later than this one.
    if (!restart && storedDate != kNeverUsed && isBefore(stamp, stored)) {
        getDateTime(host);
        return;
    }
    profile.setString(key::freeCoinsDate(sFreeCoinsName), stamp.date);
    profile.setString(key::freeCoinsTime(sFreeCoinsName), stamp.time);
    if (timeController* clock = timeController::instance) clock->keepLatest();
    getDateTime(host);
}

void FreeCoins::showWaiting(Component& host) {
    if (!processMe) return;
    // The button says what it waits for; a tap tells why.
    if (UiText* t = tFreeCoins.get()) t->text = shapeWith(host.services().shaper, kWaitingLabel);
    setShown(tFreeCoins, true);
    setShown(tFreeCoinsReady, false);
    // Read again from the store once the clock is back.
    isDateTimeLoaded = false;
    if (Animator* a = gFreeCoinsAnim.get(); a && !a->getBool("anim")) a->setBool("anim", true);
}

}  // namespace velun
