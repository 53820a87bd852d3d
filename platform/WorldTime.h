#pragma once
#include <cstdint>
#include <string>

namespace velun {

// Asia/Tehran is UTC+03:30 all year (no daylight saving since 2022).
constexpr int kTehranOffsetSeconds = 3 * 3600 + 30 * 60;

struct CivilTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

CivilTime civilFromUnix(std::int64_t unixSeconds);
std::int64_t unixFromCivil(const CivilTime& t);
// "YYYY-MM-DDTHH:MM:SS" (no zone); false on anything else.
bool parseIsoLocal(const std::string& text, CivilTime& out);

// The world-time service's answer for Asia/Tehran at that instant, member for member in the
// service's order, so that "datetime" is the third comma-separated piece.
std::string tehranWorldTimeBody(std::int64_t unixSeconds, int microseconds = 0,
                                const std::string& clientIp = "127.0.0.1");

}  // namespace velun
