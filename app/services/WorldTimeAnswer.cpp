#include "app/services/WorldTimeAnswer.h"

#include <cstdio>
#include <ctime>

#include "platform/Json.h"

namespace velun {

namespace {

// "YYYY-MM-DDTHH:MM:SS.uuuuuu" followed by the offset.
std::string isoTime(const std::tm& t, long micros, const char* offset) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06ld%s", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, micros, offset);
    return text;
}

}  // namespace

std::string worldTimeAnswer(std::chrono::system_clock::time_point now, const std::string& clientIp) {
    using namespace std::chrono;
    const auto since = duration_cast<microseconds>(now.time_since_epoch());
    const auto whole = floor<seconds>(since);
    const long micros = static_cast<long>((since - whole).count());
    const std::time_t unix = static_cast<std::time_t>(whole.count());
    // The local calendar is UTC shifted by the fixed offset, so no time-zone state is touched.
    const std::time_t shifted = unix + kTehranOffsetSeconds;
    std::tm utc{};
    std::tm local{};
    gmtime_r(&unix, &utc);
    gmtime_r(&shifted, &local);
    char week[4];
    std::strftime(week, sizeof week, "%V", &local);

    Json body;
    body["abbreviation"] = "+0330";
    body["client_ip"] = clientIp;
    body["datetime"] = isoTime(local, micros, "+03:30");
    body["day_of_week"] = local.tm_wday;
    body["day_of_year"] = local.tm_yday + 1;
    body["dst"] = false;
    body["dst_from"] = nullptr;
    body["dst_offset"] = 0;
    body["dst_until"] = nullptr;
    body["raw_offset"] = kTehranOffsetSeconds;
    body["timezone"] = "Asia/Tehran";
    body["unixtime"] = static_cast<long long>(unix);
    body["utc_datetime"] = isoTime(utc, micros, "+00:00");
    body["utc_offset"] = "+03:30";
    body["week_number"] = std::stoi(week);
    return body.dump();
}

}  // namespace velun
