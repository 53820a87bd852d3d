#include "freecoins/timeController.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "platform/Settings.h"
#include "platform/Task.h"
#include "platform/WorldTime.h"
#include "stage/ProfileKeys.h"

namespace velun {

timeController* timeController::instance = nullptr;

namespace {

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == at) {
            out.push_back(text.substr(from, i - from));
            from = i + 1;
        }
    return out;
}

bool readThree(const std::vector<std::string>& pieces, std::array<int, 3>& out) {
    if (pieces.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto v = timeController::readDecimal(pieces[i]);
        if (!v) return false;
        out[i] = *v;
    }
    return true;
}

}  // namespace

std::optional<int> timeController::readDecimal(std::string_view text) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // from_chars takes a minus sign but not a plus.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool timeController::readWorldTime(const std::string& body, Reading& r) {
    r = Reading{};
    r.pieces = split(body, ',');
    // The third member is "datetime":"YYYY-MM-DDTHH:MM:SS...; the offsets skip its quoted name.
    if (r.pieces.size() < 3 || r.pieces[2].size() < 31) return false;
    r.date = r.pieces[2].substr(12, 10);
    r.dates = split(r.date, '-');
    if (!readThree(r.dates, r.iDate)) return false;
    r.time = r.pieces[2].substr(23, 8);
    r.times = split(r.time, ':');
    if (!readThree(r.times, r.iTime)) return false;
    const CivilTime t{r.iDate[0], r.iDate[1], r.iDate[2], r.iTime[0], r.iTime[1], r.iTime[2]};
    if (r.pieces[2][22] != 'T' || !isCalendarInstant(t)) return false;
    // After the seconds: a fraction, then the zone. Only Tehran's own offset is Tehran's time.
    std::string_view rest = std::string_view(r.pieces[2]).substr(31);
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    }
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-' || rest.front() == 'Z'))
        return rest.starts_with("+03:30");
    return true;
}

bool timeController::believable(const Reading& r, std::int64_t deviceNow, std::int64_t built) {
    const CivilTime t{r.iDate[0], r.iDate[1], r.iDate[2], r.iTime[0], r.iTime[1], r.iTime[2]};
    return plausibleOnlineTime(unixFromCivil(t), deviceNow, built);
}

int timeController::remoteSetting(int value) { return std::clamp(value, 10, 99); }

std::int64_t timeController::deviceNow() const {
    // The same phone's clock as the reminders read: pinned by a setting on a virtual run.
    if (const Settings* s = services().settings; s && s->has("deviceClockStart")) {
        CivilTime start;
        if (parseIsoLocal(s->getString("deviceClockStart"), start))
            return unixFromCivil(start) + static_cast<std::int64_t>(engine().time());
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

bool timeController::advance(std::array<int, 3>& t, int& time2sec) {
    bool midnight = false;
    if (++t[2] > 59) {
        t[2] = 0;
        if (++t[1] > 59) {
            t[1] = 0;
            midnight = ++t[0] >= 24;
        }
    }
    ++time2sec;
    return midnight;
}

void timeController::awake() {
    // A second clock leaves the live one in charge.
    if (instance) return;
    instance = this;
    isDateTimeLoaded = false;
    iTryToGetDateTime = 0;
}

void timeController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void timeController::onApplicationFocus(bool focused) {
    if (!focused || fetching_) return;
    // The tick did not run while away, so the time is stale; a clock that failed tries again now.
    if (isDateTimeLoaded || failedRuns_ > 0) {
        isDateTimeLoaded = false;
        iTryToGetDateTime = 0;
        startFetch();
    }
}

void timeController::startFetch() {
    ++run_;
    fetching_ = true;
    startSequence(getOnlineDateTime());
}

double timeController::retryDelay(int runs) { return std::min(5.0 * (1 << std::min(runs - 1, 4)), 60.0); }

Task timeController::retryLater(int run, double after) {
    co_await wait(after);
    if (run != run_ || fetching_ || isDateTimeLoaded) co_return;
    iTryToGetDateTime = 0;
    startFetch();
}

std::int64_t timeController::latestBelieved(const ProfileStore& profile) {
    const std::string kept = profile.getString(kLatestKey);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(kept.data(), kept.data() + kept.size(), value);
    return ec == std::errc() && end == kept.data() + kept.size() && value > 0 ? value : 0;
}

std::int64_t timeController::nowSeconds() const {
    const CivilTime day{iOnlineDate[0], iOnlineDate[1], iOnlineDate[2], 0, 0, 0};
    return unixFromCivil(day) + iOnlineTime2sec;
}

void timeController::keepLatest() {
    if (!isDateTimeLoaded) return;
    ProfileStore& profile = *services().profile;
    const std::int64_t now = nowSeconds();
    if (now > latestBelieved(profile)) profile.setString(kLatestKey, std::to_string(now));
}

Task timeController::getOnlineDateTime() {
    const Settings* settings = services().settings;
    const std::string timeUrl = settings ? settings->getString("worldTimeUrl") : "";
    const std::string remoteUrl = settings ? settings->getString("remoteSettingUrl") : "";
    HttpResult answer = co_await get(timeUrl);
    ProfileStore& profile = *services().profile;
    Failure failure = Failure::None;
    Reading r;
    std::int64_t instant = 0;
    if (!answer.ok) {
        failure = Failure::Unreachable;
    } else {
        const bool shaped = readWorldTime(answer.body, r);
        sWorldTimeApi = answer.body;
        sWorldTimeApies = r.pieces;
        sWorldTimeApiDate = r.date;
        sWorldTimeApiDates = r.dates;
        sWorldTimeApiTime = r.time;
        sWorldTimeApiTimes = r.times;
        const std::int64_t latest = latestBelieved(profile);
        instant = unixFromCivil({r.iDate[0], r.iDate[1], r.iDate[2], r.iTime[0], r.iTime[1], r.iTime[2]});
        if (!shaped) {
            // A captive portal's login page, say: the service was not really reached.
            log::warn("timeController: the world-time answer has not the service's shape");
            failure = Failure::Unbelievable;
        } else if (!believable(r, deviceNow(), buildDay())) {
            // An impossible or absurd date would pay every source at once and then lock them.
            log::warn("timeController: the world-time answer " + r.date + " " + r.time + " is not believable");
            failure = Failure::Unbelievable;
        } else if (latest > 0 && instant < latest - kLagAllowed) {
            // Time does not run back: a clock set back would replay the sources already used.
            log::warn("timeController: the world-time answer " + r.date + " " + r.time +
                      " is behind the latest believed one");
            failure = Failure::Unbelievable;
        } else {
            instant = std::max(instant, latest);
        }
    }
    if (failure != Failure::None) {
        lastFailure_ = failure;
        co_await wait(1);
        if (++iTryToGetDateTime > 3) {
            log::info("timeController failed in getting Date/Time from server :(");
            // Not for good: another run after a while, sooner on focus.
            fetching_ = false;
            ++failedRuns_;
            startSequence(retryLater(run_, retryDelay(failedRuns_)));
            co_return;
        }
        startFetch();
        co_return;
    }
    fetching_ = false;
    const CivilTime at = civilFromUnix(instant);
    iOnlineDate = {at.year, at.month, at.day};
    iOnlineTime = {at.hour, at.minute, at.second};
    iOnlineTime2sec = iOnlineTime[0] * 3600 + iOnlineTime[1] * 60 + iOnlineTime[2];
    iTryToGetDateTime = 0;
    failedRuns_ = 0;
    lastFailure_ = Failure::None;
    isDateTimeLoaded = true;
    keepLatest();

    HttpResult remote = co_await get(remoteUrl);
    if (!remote.ok) co_return;
    const auto n = readDecimal(remote.body);
    if (n && profile.getInt(key::aiPossibility) < remoteSetting(*n))
        profile.setInt(key::aiPossibility, remoteSetting(*n));
}

void timeController::timeControllerTikTok() {
    if (!isDateTimeLoaded) return;
    if (advance(iOnlineTime, iOnlineTime2sec)) {
        // The date only comes from the service.
        isDateTimeLoaded = false;
        startFetch();
    }
}

}  // namespace velun
