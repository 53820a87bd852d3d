#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>

#include "platform/Json.h"
#include "platform/StoredNotifications.h"
#include "platform/sqlite/SqliteProfileStore.h"

namespace velun::test {
namespace {

// Two virtual days of a new player in the menu, as the game binary runs them on one profile
// file: day one goes through the tutorial, watches two videos (and taps once too early), spins
// the roulette, turns a daily card, enters a match and closes the game there; day two starts with
// the time service failing, comes back to it on focus, watches a third video, spins and turns a
// card again and closes the game in the menu.
class TwoDays : public ::testing::Test {
protected:
    TwoDays() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("velun-two-days-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        day(1, "2026-12-23T09:00:00");
        day(2, "2026-12-24T10:00:00");
    }
    ~TwoDays() override { std::filesystem::remove_all(dir); }

    void day(int n, const std::string& clock) {
        const std::string trace = (dir / ("day" + std::to_string(n) + ".jsonl")).string();
        const std::string cmd = std::string(VELUN_BINARY) + " --headless --seed 5 --profile " + (dir / "profile.db").string() +
                                " --script " VELUN_SOURCE_DIR "/tests/freecoins/twoDays/day" + std::to_string(n) +
                                ".jsonl --trace " + trace + " --set worldClockStart=" + clock + " > /dev/null 2>&1";
        const int st = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << cmd;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) days[n].push_back(Json::parse(line));
    }
    std::vector<Json> events(int n, const std::string& ev) const {
        std::vector<Json> out;
        for (auto& e : days.at(n))
            if (e["ev"] == ev) out.push_back(e);
        return out;
    }
    std::vector<std::string> toasts(int n) const {
        std::vector<std::string> out;
        for (auto& e : events(n, "toast")) out.push_back(e["text"]);
        return out;
    }

    std::filesystem::path dir;
    std::map<int, std::vector<Json>> days;
};

TEST_F(TwoDays, EveryRewardIsPaidOnceEveryCooldownHoldsAndEveryReminderIsAccountedFor) {
    ASSERT_EQ(days.size(), 2u);
    auto opened = SqliteProfileStore::open(dir / "profile.db");
    ProfileStore& profile = *opened.store;

    // Rewards: three videos, two spins, two cards; nothing else changes the balance.
    std::vector<int> paid;
    int coins = 60;
    for (int n : {1, 2})
        for (auto& e : events(n, "pref"))
            if (e["key"] == "velun-coins" && e["t"].get<double>() > 0) {
                paid.push_back(e["value"].get<int>() - coins);
                coins = e["value"];
            }
    ASSERT_EQ(paid.size(), 7u);
    const std::set<int> spins{5, 10, 15, 20, 25, 30}, cards{9, 30, 60};
    EXPECT_EQ(paid[0], 5);
    EXPECT_TRUE(spins.contains(paid[1])) << paid[1];
    EXPECT_TRUE(cards.contains(paid[2])) << paid[2];
    EXPECT_EQ(paid[3], 5);
    EXPECT_EQ(paid[4], 5);
    EXPECT_TRUE(spins.contains(paid[5])) << paid[5];
    EXPECT_TRUE(cards.contains(paid[6])) << paid[6];
    EXPECT_EQ(profile.getInt("velun-coins"), coins);
    EXPECT_EQ(profile.getInt("velun-freeCoin"), 0);

    // Cooldowns: the early tap is told the true time left (the first video was stamped 12 s
    // before it), and the failing clock on day two is told too and stamps nothing.
    EXPECT_EQ(toasts(1), (std::vector<std::string>{"5 تا سکه گرفتی :)", "باید   ۲:۴۸   صبر کنی", "5 تا سکه گرفتی :)"}));
    EXPECT_EQ(toasts(2), (std::vector<std::string>{"ساعت سرور در دسترس نیست، کمی بعد دوباره امتحان کن :(",
                                                    "5 تا سکه گرفتی :)"}));
    for (const char* source : {"ad", "roulette", "daily"})
        EXPECT_EQ(profile.getString(std::string("velun-freeCoinsDate") + source), "2026-12-24") << source;
    EXPECT_EQ(profile.getString("velun-freeCoinsTimedaily"), "00:00:01");
    for (auto& e : events(2, "pref"))
        if (e["key"].get<std::string>().rfind("velun-freeCoinsDate", 0) == 0)
            EXPECT_GT(e["t"].get<double>(), 24) << "stamped only once the clock was back";

    // Reminders: each one scheduled was cancelled, shown, dropped with a log line, or is pending.
    std::map<int, std::string> fate;
    auto settle = [&](int id, const std::string& how) {
        EXPECT_FALSE(fate.contains(id)) << id << " was " << fate[id] << " and " << how;
        fate[id] = how;
    };
    std::set<int> scheduled;
    for (int n : {1, 2}) {
        for (auto& e : events(n, "notify")) {
            if (e["op"] == "schedule") EXPECT_TRUE(scheduled.insert(e["id"].get<int>()).second) << "ids never repeat";
            else settle(e["id"], e["op"]);
        }
        for (auto& e : events(n, "log")) {
            const std::string line = e["line"];
            if (line.find("dropped") == std::string::npos) continue;
            settle(std::stoi(line.substr(line.find("reminder ") + 9)), "dropped");
        }
    }
    const Json pending = Json::parse(profile.getString(StoredNotifications::kPendingKey));
    for (auto& p : pending) settle(p["id"], "pending");
    EXPECT_EQ(fate.size(), scheduled.size());
    for (int id : scheduled) EXPECT_TRUE(fate.contains(id)) << id;
    // What is pending is exactly what the profile names: one per source, three to come back.
    std::set<int> named;
    for (const char* key : {"velun-notificationAd", "velun-notificationRoulette", "velun-notificationDaily",
                            "velun-notificationQuit1", "velun-notificationQuit2", "velun-notificationQuit3"})
        named.insert(profile.getInt(key));
    std::set<int> waiting;
    for (auto& p : pending) waiting.insert(p["id"].get<int>());
    EXPECT_EQ(waiting, named);
    // Day one's advert reminders came while the game ran; its roulette and card reminders fell
    // due overnight and meant nothing by morning; its come-back reminders made way for day two's.
    int shown = 0, dropped = 0, cancelled = 0;
    for (auto& [id, how] : fate) {
        shown += how == "show";
        dropped += how == "dropped";
        cancelled += how == "cancel";
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(dropped, 2);
    EXPECT_EQ(cancelled, 3);
}

}  // namespace
}  // namespace velun::test
