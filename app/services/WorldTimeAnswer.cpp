#include "app/services/WorldTimeAnswer.h"

namespace velun {

std::string worldTimeAnswer(std::chrono::system_clock::time_point now, const std::string& clientIp) {
    using namespace std::chrono;
    const auto since = duration_cast<microseconds>(now.time_since_epoch());
    const auto whole = floor<seconds>(since);
    return tehranWorldTimeBody(whole.count(), static_cast<int>((since - whole).count()), clientIp);
}

}  // namespace velun
