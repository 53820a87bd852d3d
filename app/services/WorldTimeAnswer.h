#pragma once
#include <chrono>
#include <string>

#include "platform/WorldTime.h"

namespace velun {

// The world-time service's answer for Asia/Tehran at the real instant `now`.
std::string worldTimeAnswer(std::chrono::system_clock::time_point now, const std::string& clientIp);

}  // namespace velun
