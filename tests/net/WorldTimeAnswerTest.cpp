/*
 * Checks the JSON text that worldTimeAnswer() builds from a given instant and client address.
 * Fixed instants make the results repeatable. One test parses the JSON and compares its calendar
 * fields; the other also treats the text as plain characters, because a reader that works by
 * position depends on the exact order and spacing.
 */
#include "app/services/WorldTimeAnswer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace velun {
namespace {

using std::chrono::microseconds;
using std::chrono::seconds;
using std::chrono::system_clock;

// Splits at every comma, even inside quoted strings, just as a reader without a JSON parser would.
// Empty pieces between commas are kept.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> pieces;
    std::stringstream in(text);
    for (std::string piece; std::getline(in, piece, ',');) pieces.push_back(piece);
    return pieces;
}

TEST(WorldTimeAnswerTest, CalendarFieldsFollowTehranTime) {
    struct Case {
        long long unix;
        const char* datetime;
        int dayOfWeek;
        int dayOfYear;
        int week;
    };
    // The instants sit at calendar edges. 1735678800 is 21:00 UTC on 31 December 2024, so adding
    // 3:30 gives 00:30 on 1 January 2025. 1 January 2021 is a Friday and still belongs to ISO week
    // 53 of 2020. Days of the year count from 1: 7 March 2024 is 31 + 29 + 7 = 67.
    for (const Case c : {
             Case{1709832909, "2024-03-07T21:05:09.123456+03:30", 4, 67, 10},
             Case{1735678800, "2025-01-01T00:30:00.123456+03:30", 3, 1, 1},   // new year in Tehran only
             Case{1709152200, "2024-02-29T00:00:00.123456+03:30", 4, 60, 9},  // leap day
             Case{1609453800, "2021-01-01T02:00:00.123456+03:30", 5, 1, 53},  // ISO week of the old year
         }) {
        // The fraction must appear in datetime but not in unixtime, which stays in whole seconds.
        const auto now = system_clock::time_point(seconds(c.unix)) + microseconds(123456);
        const Json body = Json::parse(worldTimeAnswer(now, "127.0.0.1"));
        EXPECT_EQ(body["datetime"], c.datetime) << c.unix;
        EXPECT_EQ(body["day_of_week"], c.dayOfWeek) << c.unix;
        EXPECT_EQ(body["day_of_year"], c.dayOfYear) << c.unix;
        EXPECT_EQ(body["week_number"], c.week) << c.unix;
        EXPECT_EQ(body["unixtime"], c.unix);
        EXPECT_EQ(body["utc_offset"], "+03:30");
        // 3.5 hours times 3600 is 12600 seconds.
        EXPECT_EQ(body["raw_offset"], 12600);
        EXPECT_EQ(body["dst"], false);
        EXPECT_EQ(body["timezone"], "Asia/Tehran");
    }
    const Json first = Json::parse(worldTimeAnswer(system_clock::time_point(seconds(1709832909)), "::1"));
    // A whole second still prints six zeros, so the field keeps its width. The time is 21:05:09
    // less 3:30.
    EXPECT_EQ(first["utc_datetime"], "2024-03-07T17:35:09.000000+00:00");
    EXPECT_EQ(first["client_ip"], "::1");
}

TEST(WorldTimeAnswerTest, DateAndTimeSitWhereThePositionalReaderLooks) {
    const auto now = system_clock::time_point(seconds(1709832909)) + microseconds(5);
    const std::string body = worldTimeAnswer(now, "127.0.0.1");
    const std::vector<std::string> pieces = splitAtCommas(body);
    ASSERT_GE(pieces.size(), 3u) << body;
    const std::string& third = pieces[2];
    ASSERT_GE(third.size(), 31u) << third;
    // The key, colon and opening quote take 12 characters with no space between them. The date
    // then fills 12 to 21, the T is at 22 and the time fills 23 to 30; an added space would shift
    // them all.
    EXPECT_EQ(third.substr(0, 12), "\"datetime\":\"");
    EXPECT_EQ(third.substr(12, 10), "2024-03-07");
    EXPECT_EQ(third[22], 'T');
    EXPECT_EQ(third.substr(23, 8), "21:05:09");

    std::vector<std::string> keys;
    const Json parsed = Json::parse(body);
    for (const auto& item : parsed.items()) keys.push_back(item.key());
    // The two keys ahead of datetime make it the third piece, so a key added or moved before it
    // would break the positional reader.
    const std::vector<std::string> serviceOrder = {
        "abbreviation", "client_ip",  "datetime", "day_of_week", "day_of_year",  "dst",
        "dst_from",     "dst_offset", "dst_until", "raw_offset",  "timezone",     "unixtime",
        "utc_datetime", "utc_offset", "week_number"};
    EXPECT_EQ(keys, serviceOrder);
}

}  // namespace
}  // namespace velun
