#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <limits>

namespace velun {
namespace {

// A setting read as an integer gives its value when that is one, else the fallback: never a
// conversion out of range (undefined for a real, a wrap for a 64-bit count).
TEST(Settings, AnIntegerSettingOutsideTheIntRangeGivesTheFallback) {
    const struct {
        const char* json;
        int expected;
    } cases[] = {
        {"7", 7},
        {"-7", -7},
        {"2.9", 2},
        {"2147483647", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", -1},
        {"-2147483649", -1},
        {"18446744073709551615", -1},
        {"1e30", -1},
        {"-1e30", -1},
        {"2147483647.5", std::numeric_limits<int>::max()},
        {"2147483648.0", -1},
        {"true", 1},
        {"\"12\"", 12},
        {"\"99999999999\"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Settings settings;
        std::string error;
        ASSERT_TRUE(settings.setAssignment(std::string("n=") + c.json, error)) << error;
        EXPECT_EQ(settings.getInt("n", -1), c.expected);
    }
}

}  // namespace
}  // namespace velun
