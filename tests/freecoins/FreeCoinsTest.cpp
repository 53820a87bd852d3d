#include <gtest/gtest.h>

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

TEST(CooldownArithmetic, AnyEarlierPartOfTheDateCountsAsExactlyOneDayBack) {
    EXPECT_FALSE(FreeCoins::isNewDay({2024, 3, 7}, {2024, 3, 7}));
    EXPECT_TRUE(FreeCoins::isNewDay({2024, 3, 6}, {2024, 3, 7}));
    EXPECT_TRUE(FreeCoins::isNewDay({2024, 2, 20}, {2024, 3, 1}));  // by the month
    EXPECT_TRUE(FreeCoins::isNewDay({2024, 3, 5}, {2024, 2, 10}));  // by the day alone
    EXPECT_TRUE(FreeCoins::isNewDay({2023, 12, 31}, {2024, 1, 1}));
    EXPECT_FALSE(FreeCoins::isNewDay({2024, 3, 8}, {2024, 3, 7}));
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
             Case{{2024, 3, 5}, 43200, {2024, 3, 7}, 39600, 82800},  // two days back counts one
             Case{{2024, 3, 7}, 1, {2024, 3, 8}, 0, 86399},          // daily at 00:00:00 next day
             Case{{2024, 3, 7}, 86400 + 5, {2024, 3, 8}, 10, 5},     // stamped at hour 24
         })
        EXPECT_EQ(FreeCoins::timeSince(c.stored, c.storedSec, c.online, c.onlineSec), c.expected)
            << c.storedSec << " → " << c.onlineSec;
}

}  // namespace
}  // namespace velun::test
