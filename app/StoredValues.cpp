#include "app/StoredValues.h"

#include <functional>
#include <optional>
#include <set>

#include "platform/Utf8.h"
#include "stage/ProfileKeys.h"
#include "stage/Wallet.h"

namespace velun {
namespace {

using Value = ProfileStore::Value;

// Why a value does not fit its row, or nothing when it does.
using Check = std::function<std::optional<std::string>(const Value&)>;

struct Rule {
    std::string key;
    bool prefix;     // the key is this text followed by a number or a source name
    Value firstRun;  // also the kind; an absent row reads 0 or ""
    Check check;
};

std::optional<std::string> kindOf(const Value& value, const Value& wanted) {
    if (value.index() == wanted.index()) return std::nullopt;
    return std::holds_alternative<int>(wanted) ? "text where an integer belongs" : "an integer where text belongs";
}

Check range(int least, int most) {
    return [least, most](const Value& v) -> std::optional<std::string> {
        const int n = std::get<int>(v);
        if (n >= least && n <= most) return std::nullopt;
        return std::to_string(n) + ", outside " + std::to_string(least) + " to " + std::to_string(most);
    };
}

// A plain decimal number without a sign or leading zeros, within [least, most].
bool plainNumber(std::string_view text, int least, int most) {
    if (text.empty() || text.size() > 4 || (text.size() > 1 && text[0] == '0')) return false;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n >= least && n <= most;
}

bool threeParts(const std::string& text, char at, const int (&limits)[3][2]) {
    std::string_view rest = text;
    for (int part = 0; part < 3; ++part) {
        const size_t end = part < 2 ? rest.find(at) : rest.size();
        if (end == std::string_view::npos) return false;
        if (!plainNumber(rest.substr(0, end), limits[part][0], limits[part][1])) return false;
        rest = part < 2 ? rest.substr(end + 1) : std::string_view();
    }
    return true;
}

Check exactlyOr(const char* never, std::function<bool(const std::string&)> ok, const char* what) {
    return [never, ok = std::move(ok), what](const Value& v) -> std::optional<std::string> {
        const std::string& text = std::get<std::string>(v);
        if (text == never || ok(text)) return std::nullopt;
        return "'" + text.substr(0, 40) + "', not " + what;
    };
}

Check date() {
    return exactlyOr("0000-00-00", [](const std::string& t) { return threeParts(t, '-', {{1, 9999}, {1, 12}, {1, 31}}); },
                     "a date");
}

Check timeOfDay() {
    return exactlyOr("00:00:01", [](const std::string& t) { return threeParts(t, ':', {{0, 23}, {0, 59}, {0, 59}}); },
                     "a time of day");
}

Check oneOf(std::set<std::string> allowed) {
    return [allowed = std::move(allowed)](const Value& v) -> std::optional<std::string> {
        const std::string& text = std::get<std::string>(v);
        if (allowed.count(text)) return std::nullopt;
        return "'" + text.substr(0, 40) + "', not a room";
    };
}

Check anything() {
    return [](const Value&) { return std::nullopt; };
}

// The rows of every key, with the rooms of the game's room table.
std::vector<Rule> rules(const std::vector<std::string>& rooms) {
    std::set<std::string> roomValues(rooms.begin(), rooms.end());
    roomValues.insert("");
    std::vector<Rule> table = {
        {key::firstInstall, false, 1, range(0, 1)},
        {key::firstInstall2, false, 1, range(0, 1)},
        {key::playerName, false, std::string("player"), anything()},  // capped below
        {key::coins, false, 60, range(0, Wallet::kMostCoins)},
        {key::skin(0), false, 1, range(1, 1)},
        {key::skinPrefix, true, 0, range(0, 1)},
        {key::playerSkin, false, 0, range(0, 999)},
        {key::tutorials, false, 0, range(0, 1)},
        {key::rateUs, false, 0, range(0, 1)},
        {key::room, false, std::string(), oneOf(std::move(roomValues))},
        {key::freeCoinsDatePrefix, true, std::string("0000-00-00"), date()},
        {key::freeCoinsTimePrefix, true, std::string("00:00:01"), timeOfDay()},
        {key::freeCoin, false, 0, range(0, 1)},
        {key::aiPossibility, false, 88, anything()},  // only compared, and raised by the remote setting
        {key::superboss, false, 0, range(0, kMostCount)},
        {key::questionPrefix, true, 0, range(0, kMostCount)},
        {key::namePrefix, true, std::string(), anything()},  // capped below
        {key::nextName, false, 0, range(0, 59)},
        {key::notificationPrefix, true, 0, range(0, kMostCount)},
        {key::pendingEntry, false, 0, range(0, 1000)},
        {key::pendingPrize, false, std::string(), anything()},      // only a known prize's name pays
        {key::onlineTimeLatest, false, std::string(), anything()},  // anything but a count reads as none
        {"notifications.nextId", false, 0, range(0, kMostCount)},
        {key::music, false, 0, range(0, 1)},
        {key::sounds, false, 0, range(0, 1)},
        {key::vibrates, false, 0, range(0, 1)},
        {key::tutorialShot, false, 0, range(0, kMostCount)},
        {key::screenshot, false, 0, range(0, kMostCount)},
    };
    for (const std::string& room : rooms) table.push_back({key::roomEntries(room), false, 0, range(0, kMostCount)});
    return table;
}

// The rule of a key: its exact row, else the row whose prefix it starts with and whose rest is a
// decimal number or a source name.
const Rule* ruleOf(const std::vector<Rule>& rules, const std::string& key) {
    const Rule* found = nullptr;
    for (const Rule& rule : rules) {
        if (!rule.prefix) {
            if (key == rule.key) return &rule;
            continue;
        }
        const std::string_view prefix = rule.key;
        if (!key.starts_with(prefix) || key.size() == prefix.size()) continue;
        if (!found || prefix.size() > std::string_view(found->key).size()) found = &rule;
    }
    return found;
}

// The first `most` UTF-16 units of valid UTF-8 text, never cutting a character; nullopt for text that
// is not UTF-8.
std::optional<std::string> capUtf16(const std::string& text, int most) {
    if (!isValidUtf8(text)) return std::nullopt;
    return std::string(leadingUtf16Units(text, static_cast<std::size_t>(most)));
}

}  // namespace

std::vector<MendedValue> mendStoredValues(ProfileStore& store, const std::vector<std::string>& unreadable,
                                         const std::vector<std::string>& rooms) {
    const std::vector<Rule> table = rules(rooms);
    std::vector<MendedValue> mended;
    auto reset = [&](const std::string& key, const Rule& rule, std::string why) {
        if (const int* n = std::get_if<int>(&rule.firstRun)) store.setInt(key, *n);
        else store.setString(key, std::get<std::string>(rule.firstRun));
        mended.push_back({key, std::move(why) + "; it is set back to its first-run value"});
    };
    for (const std::string& key : unreadable)
        if (const Rule* rule = ruleOf(table, key)) reset(key, *rule, "a row that could not be read");
    for (const auto& [key, value] : store.all()) {
        const Rule* rule = ruleOf(table, key);
        if (!rule) continue;
        if (auto why = kindOf(value, rule->firstRun)) {
            reset(key, *rule, *why);
            continue;
        }
        if (auto why = rule->check(value)) {
            reset(key, *rule, *why);
            continue;
        }
        const bool nickname = key == key::playerName;
        if (!nickname && rule->key != key::namePrefix) continue;
        const std::string& text = std::get<std::string>(value);
        // An opponent's name is drawn as the nickname is; it never needs more room.
        const std::optional<std::string> capped = capUtf16(text, kLongestNickname);
        if (!capped) {
            reset(key, *rule, "text that is not UTF-8");
        } else if (nickname && text != "player" && utf16Length(*capped) < 2) {
            reset(key, *rule, "a nickname shorter than 2 characters");
        } else if (*capped != text) {
            store.setString(key, *capped);
            mended.push_back({key, "a name of " + std::to_string(text.size()) + " bytes, cut to " +
                                       std::to_string(kLongestNickname) + " characters"});
        }
    }
    return mended;
}

}  // namespace velun
