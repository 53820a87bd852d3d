#pragma once
#include <chrono>
#include <string>

namespace velun {

// Tehran's fixed offset: Iran has kept standard time all year since 2022.
inline constexpr int kTehranOffsetSeconds = 3 * 3600 + 30 * 60;

// The world-time service's JSON for Asia/Tehran at `now`, members in the service's own
// order, so that "datetime" is the third comma-separated piece of the body.
std::string worldTimeAnswer(std::chrono::system_clock::time_point now, const std::string& clientIp);

}  // namespace velun
