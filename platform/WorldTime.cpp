#include "platform/WorldTime.h"

#include <cstdio>

namespace velun {
namespace {

// Days from 1970-01-01 to a civil date (Howard Hinnant's algorithm).
std::int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

}  // namespace

CivilTime civilFromUnix(std::int64_t s) {
    std::int64_t days = s / 86400, rem = s % 86400;
    if (rem < 0) rem += 86400, --days;
    CivilTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

std::int64_t unixFromCivil(const CivilTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

bool parseIsoLocal(const std::string& text, CivilTime& t) {
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &tail) != 6)
        return false;
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour < 24 &&
           t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60;
}

std::string tehranWorldTimeBody(std::int64_t unixSeconds, int micro, const std::string& clientIp) {
    const CivilTime local = civilFromUnix(unixSeconds + kTehranOffsetSeconds);
    const CivilTime utc = civilFromUnix(unixSeconds);
    const std::int64_t days = (unixSeconds + kTehranOffsetSeconds) / 86400;
    const int dayOfWeek = static_cast<int>((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday
    const std::int64_t jan1 = daysFromCivil(local.year, 1, 1);
    const int dayOfYear = static_cast<int>(days - jan1 + 1);
    // ISO week number.
    const int wdayMon = (dayOfWeek + 6) % 7;
    int week = (dayOfYear - wdayMon + 9) / 7;
    if (week < 1) week = 52;
    char buf[640];
    std::snprintf(buf, sizeof buf,
                  "{\"abbreviation\":\"+0330\",\"client_ip\":\"%s\",\"datetime\":\"%04d-%02d-%02dT%02d:%02d:%02d.%06d+03:30\","
                  "\"day_of_week\":%d,\"day_of_year\":%d,\"dst\":false,\"dst_from\":null,\"dst_offset\":0,\"dst_until\":null,"
                  "\"raw_offset\":12600,\"timezone\":\"Asia/Tehran\",\"unixtime\":%lld,"
                  "\"utc_datetime\":\"%04d-%02d-%02dT%02d:%02d:%02d.%06d+00:00\",\"utc_offset\":\"+03:30\",\"week_number\":%d}",
                  clientIp.c_str(), local.year, local.month, local.day, local.hour, local.minute, local.second, micro,
                  dayOfWeek, dayOfYear, static_cast<long long>(unixSeconds), utc.year, utc.month, utc.day, utc.hour,
                  utc.minute, utc.second, micro, week);
    return buf;
}

}  // namespace velun
