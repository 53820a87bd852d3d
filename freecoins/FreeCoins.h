#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Ref.h"
#include "platform/UiText.h"

namespace velun {

class Component;
class Object;
class timeController;

// One free-coin source's cooldown: when it was last used by the online clock, and its button's
// countdown or ready state. Held by fcController; `host` is the component that runs it.
struct FreeCoins {
    std::string sFreeCoinsName;
    Ref<Object> gFreeCoins;
    Ref<Animator> gFreeCoinsAnim;
    Ref<UiText> tFreeCoins;
    Ref<UiText> tFreeCoinsReady;
    bool processMe = true;
    bool isDateTimeLoaded = false;
    bool itsNewDay = false;
    std::vector<std::string> sFreeCoinsDate;
    std::array<int, 3> iFreeCoinsDate{};
    std::vector<std::string> sFreeCoinsTime;
    std::array<int, 3> iFreeCoinsTime{};
    int iFCTimeOffset2sec = 0;
    int iFreeCoinsTimePassed = 0;
    int iFCTimeLast = 0;
    int iTimeDiffrence = 0;
    int iFreeCoinsAmount = 0;

    template <class V>
    void visit(V& v) {
        v("sFreeCoinsName", sFreeCoinsName);
        v("gFreeCoins", gFreeCoins);
        v("gFreeCoinsAnim", gFreeCoinsAnim);
        v("tFreeCoins", tFreeCoins);
        v("tFreeCoinsReady", tFreeCoinsReady);
        v("processMe", processMe);
        v("iFreeCoinsAmount", iFreeCoinsAmount);
    }

    // Calendar days from the stored date to the online one (negative when the stamp is ahead).
    static long long daysBetween(const std::array<int, 3>& stored, const std::array<int, 3>& online);
    static bool isNewDay(const std::array<int, 3>& stored, const std::array<int, 3>& online);
    // Seconds since the use stamped at `storedSec` past a midnight of `stored`; a stamp dated
    // after the online day cannot be trusted and reads as long past.
    static int timeSince(const std::array<int, 3>& stored, int storedSec, const std::array<int, 3>& online,
                         int onlineSec);
    static std::string clockMechanism(int sec);
    // A stamp after the online clock (left by a clock that went back, or a bad answer once believed).
    static bool isStampInTheFuture(const std::array<int, 3>& stored, int storedSec,
                                   const std::array<int, 3>& online, int onlineSec);
    // How far ahead of the clock a stamp still counts as a use; beyond, it cannot be one.
    static constexpr int kAheadKept = 2 * 86400;
    static bool isStampBeyondReason(const std::array<int, 3>& stored, int storedSec,
                                    const std::array<int, 3>& online, int onlineSec);

    // The stored date and time a use at this moment of the clock writes.
    struct Stamp {
        std::string date, time;
    };
    Stamp stampNow(const timeController& clock) const;
    // Whether a use stamped `a` came before one stamped `b`.
    static bool isBefore(const Stamp& a, const Stamp& b);

    void loadingDateTime(Component& host);
    void setDateTime(Component& host);
    // A use stamped with values taken earlier (the clock as it was when the user asked). A stamp
    // before the stored one leaves it, unless the stored one is being restarted.
    void setDateTime(Component& host, const Stamp& stamp, bool restart = false);
    // The clock is not there to tell: the button shows and says so on a tap.
    void showWaiting(Component& host);
    void getDateTime(Component& host);
    void getTime(Component& host);

private:
    void showReady(bool ready) const;
    bool restamping_ = false;
};

}  // namespace velun
