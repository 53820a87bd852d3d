#pragma once
#include <functional>
#include <string_view>

namespace velun::log {

// Debug lines for the platform's log (standard error on the desktop); they never change behaviour.
void info(std::string_view line);
void warn(std::string_view line);
void error(std::string_view line);

// Every line also goes here (the trace), whatever the console level.
void setObserver(std::function<void(std::string_view level, std::string_view line)> observer);
// "off", "error", "warn", "info", "debug".
void setConsoleLevel(std::string_view level);

}  // namespace velun::log
