#include <gtest/gtest.h>

#include <limits>

#include "freecoins/FreeCoins.h"

namespace velun::test {
namespace {

using Three = std::array<int, 3>;

TEST(CountdownText, WritesHoursMinutesAndSecondsByWhatIsLeft) {
    const std::pair<int, const char*> cases[] = {{-5, "0"},           {0, "0"},           {5, "5"},
                                                 {59, "59"},          {60, "1:00"},       {125, "2:05"},
                                                 {3599, "59:59"},     {3600, "1:00:00"},  {3725, "1:02:05"},
                                                 {90061, "25:01:01"}, {86400, "24:00:00"}};
    for (const auto& [sec, text] : cases) EXPECT_EQ(FreeCoins::clockMechanism(sec), text) << sec;
}

TEST(CooldownArithmetic, DaysBetweenAreTrueCalendarDaysAcrossMonthsAndYears) {
    struct Case {
        Three stored, online;
        long long days;
    };
    for (const Case& c : {
             Case{{2024, 3, 7}, {2024, 3, 7}, 0},
             Case{{2024, 2, 29}, {2024, 3, 1}, 1},     // leap day into March
             Case{{2023, 12, 31}, {2024, 1, 2}, 2},    // over a year end
             Case{{2024, 1, 30}, {2024, 3, 10}, 40},   // through a leap February
             Case{{2023, 2, 20}, {2024, 3, 26}, 400},  // over a year and a leap day
             Case{{2024, 2, 20}, {2024, 3, 1}, 10},    // earlier by the month only
             Case{{2024, 3, 5}, {2024, 2, 10}, -24},   // the stamp is ahead of the clock
         }) {
        EXPECT_EQ(FreeCoins::daysBetween(c.stored, c.online), c.days)
            << c.stored[0] << "-" << c.stored[1] << "-" << c.stored[2];
        EXPECT_EQ(FreeCoins::isNewDay(c.stored, c.online), c.days > 0);
    }
}

TEST(CooldownArithmetic, TimeSinceUseAcrossMidnightAndDays) {
    struct Case {
        Three stored;
        int storedSec;
        Three online;
        int onlineSec;
        int expected;
    };
    for (const Case& c : {
             Case{{2024, 3, 7}, 36000, {2024, 3, 7}, 36060, 60},     // 10:00:00 → 10:01:00
             Case{{2024, 3, 7}, 86340, {2024, 3, 8}, 60, 120},       // 23:59:00 → 00:01:00
             Case{{2024, 3, 5}, 43200, {2024, 3, 7}, 39600, 169200},  // two days back are two days
             Case{{2023, 12, 31}, 43200, {2024, 1, 2}, 39600, 169200}, // also over a year end
             Case{{2024, 1, 30}, 0, {2024, 3, 10}, 0, 40 * 86400},
             Case{{2023, 2, 20}, 0, {2024, 3, 26}, 0, 400 * 86400},
             Case{{2024, 3, 7}, 1, {2024, 3, 8}, 0, 86399},          // daily at 00:00:00 next day
             Case{{2024, 3, 7}, 86400 + 5, {2024, 3, 8}, 10, 5},     // stamped at hour 24
             Case{{2024, 3, 9}, 3600, {2024, 3, 8}, 7200, -82800},   // ahead: still to come
         })
        EXPECT_EQ(FreeCoins::timeSince(c.stored, c.storedSec, c.online, c.onlineSec), c.expected)
            << c.storedSec << " → " << c.onlineSec;
}

}  // namespace
}  // namespace velun::test
