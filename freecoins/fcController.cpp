#include "freecoins/fcController.h"

#include "freecoins/timeController.h"

namespace velun {

fcController* fcController::instance = nullptr;

void fcController::awake() {
    anim = component<Animator>();
    iFCturn = 0;
}

void fcController::fcControllerTikTok() {
    const timeController* clock = timeController::instance;
    if (!clock || !clock->isDateTimeLoaded) {
        iFCturn = 0;
        // A clock that keeps failing leaves the row on screen, waiting, rather than gone; a
        // source without a cooldown needs no clock at all.
        if (clock && clock->hasFailed())
            for (FreeCoins& record : freeCoinsClasses) {
                if (record.iFreeCoinsAmount > 0) record.showWaiting(*this);
                else record.loadingDateTime(*this);
            }
        return;
    }
    // After the clock loads the records come up one a second, then all of them every second.
    if (iFCturn < static_cast<int>(freeCoinsClasses.size())) {
        freeCoinsClasses[static_cast<std::size_t>(iFCturn)].loadingDateTime(*this);
        ++iFCturn;
        return;
    }
    for (FreeCoins& record : freeCoinsClasses) record.loadingDateTime(*this);
}

}  // namespace velun
