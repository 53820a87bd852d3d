#include "freecoins/fcController.h"

#include "freecoins/timeController.h"

namespace velun {

fcController* fcController::instance = nullptr;

void fcController::awake() {
    anim = component<Animator>();
    iFCturn = 0;
}

void fcController::fcControllerTikTok() {
    if (!timeController::instance || !timeController::instance->isDateTimeLoaded) {
        iFCturn = 0;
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
