#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "stage/ProfileKeys.h"

namespace velun {

class ProfileStore;
class Task;

// The online clock: Asia/Tehran's date and time from the world-time service, kept running by a
// one-second tick and fetched again after a focus gap and at midnight. A successful fetch also
// reads the remote opponent setting, which can only raise the stored one.
class timeController : public Component {
public:
    static timeController* instance;

    bool isDateTimeLoaded = false;
    int iTryToGetDateTime = 0;
    std::string sWorldTimeApi;
    std::vector<std::string> sWorldTimeApies;
    std::string sWorldTimeApiDate;
    std::vector<std::string> sWorldTimeApiDates;
    std::string sWorldTimeApiTime;
    std::vector<std::string> sWorldTimeApiTimes;
    std::array<int, 3> iOnlineDate{};
    std::array<int, 3> iOnlineTime{};
    int iOnlineTime2sec = 0;

    // The service's body taken apart the way the clock reads it.
    struct Reading {
        std::vector<std::string> pieces;
        std::string date, time;
        std::vector<std::string> dates, times;
        std::array<int, 3> iDate{}, iTime{};
    };
    // False when the body lacks the shape: three comma pieces, a third of 31 characters or more,
    // decimal date and time parts.
    // Also false for a date or time that is no real instant, or a zone other than Tehran's.
    static bool readWorldTime(const std::string& body, Reading& out);
    // A reading near the build's years, and near the phone's clock when that is near them too.
    static bool believable(const Reading& r, std::int64_t deviceNow, std::int64_t built);
    // The remote opponent setting means something from 10 to 99 (the draw it is compared with).
    static int remoteSetting(int value);
    // A whole body holding one decimal integer, surrounding white space allowed.
    static std::optional<int> readDecimal(std::string_view text);
    // One second on: carries into minutes and hours and leaves the hour at 24 at midnight. True
    // when midnight was reached.
    static bool advance(std::array<int, 3>& time, int& time2sec);

    void awake() override;
    void onDestroy() override;
    void onApplicationFocus(bool focused) override;

    // A fetch is under way (the clock is being loaded).
    bool fetching() const { return fetching_; }
    // The service has failed a whole run of attempts and the clock waits to try again.
    bool failing() const { return !isDateTimeLoaded && !fetching_ && failedRuns_ > 0; }
    // Not loaded since a run of attempts failed, whether or not another run is under way.
    bool hasFailed() const { return !isDateTimeLoaded && failedRuns_ > 0; }
    // Why the last attempt failed: no answer at all, or an answer that could not be believed.
    enum class Failure { None, Unreachable, Unbelievable };
    Failure lastFailure() const { return lastFailure_; }

    // The latest world time this profile has believed (Tehran's local seconds since the epoch, 0
    // for none), kept in the profile so that a clock set back cannot replay a used source.
    static constexpr const char* kLatestKey = key::onlineTimeLatest;
    // How far an answer may lag the latest believed one and still be taken, as the latest.
    static constexpr std::int64_t kLagAllowed = 600;
    static std::int64_t latestBelieved(const ProfileStore& profile);
    // The clock's current instant (the hour 24 of a midnight fetch reads as the next midnight).
    std::int64_t nowSeconds() const;
    // Raises the kept latest believed time to the clock's current instant.
    void keepLatest();
    // Seconds before the next run of attempts after `runs` failed runs: growing, and bounded.
    static double retryDelay(int runs);

    // Bound as "start" (the name the menu calls); in C++ that name is the engine's start hook.
    void startFetch();
    Task getOnlineDateTime();
    void timeControllerTikTok();

private:
    Task retryLater(int run, double after);
    Failure lastFailure_ = Failure::None;
    bool fetching_ = false;
    int failedRuns_ = 0;  // runs of failed attempts since the last success
    int run_ = 0;         // a retry wait started for an older run stays quiet
    std::int64_t deviceNow() const;
};

}  // namespace velun
