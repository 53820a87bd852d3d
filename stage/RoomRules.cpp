#include "stage/RoomRules.h"

#include <algorithm>

namespace velun {

int RoomRules::pointsForArrival(std::size_t k) const {
    if (arrivalPoints.empty()) return 0;
    return arrivalPoints[std::min(k, arrivalPoints.size() - 1)];
}

int RoomRules::prize(int place) const {
    if (place < 1 || place > static_cast<int>(prizes.size())) return 0;
    return prizes[static_cast<std::size_t>(place - 1)];
}

bool RoomRules::eliminationDue(int iQuestion, bool alreadyDone, std::size_t seated) const {
    return eliminates && iQuestion >= eliminationFrom && !alreadyDone &&
           seated > static_cast<std::size_t>(std::max(0, eliminationKeeps));
}

}  // namespace velun
