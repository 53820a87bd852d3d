#pragma once
#include <string>
#include <string_view>

// The coin ledger that the kill test's child keeps in its profile. It adds up only when every
// action (a purchase or a grant) is in the file whole or not at all.
namespace velun::kill_ledger {

inline constexpr int startCoins = 100;
inline constexpr int skinCount = 100'000;
inline constexpr std::string_view coinsKey = "velun-coins";
inline constexpr std::string_view skinPrefix = "velun-skin";
inline constexpr std::string_view startKey = "ledger-start";
inline constexpr std::string_view spentKey = "ledger-spent";
inline constexpr std::string_view grantedKey = "ledger-granted";
inline constexpr std::string_view actionsKey = "ledger-actions";

inline int skinPrice(int skin) { return 5 + skin % 40; }
inline std::string skinKey(int skin) { return std::string(skinPrefix) + std::to_string(skin); }

struct Ledger {
    long long start = 0;
    long long coins = 0;
    long long spent = 0;
    long long granted = 0;
    long long actions = 0;
    long long ownedPrices = 0;

    void add(std::string_view key, long long value) {
        if (key == startKey) start = value;
        if (key == coinsKey) coins = value;
        if (key == spentKey) spent = value;
        if (key == grantedKey) granted = value;
        if (key == actionsKey) actions = value;
        if (key.starts_with(skinPrefix) && value == 1) {
            ownedPrices += skinPrice(std::stoi(std::string(key.substr(skinPrefix.size()))));
        }
    }

    // Empty when the ledger adds up.
    std::string problem() const {
        const std::string figures = " (start " + std::to_string(start) + ", coins " + std::to_string(coins) +
                                    ", granted " + std::to_string(granted) + ", spent " +
                                    std::to_string(spent) + ", owned skins' prices " +
                                    std::to_string(ownedPrices) + ")";
        if (start != startCoins) return "the starting balance is gone" + figures;
        if (coins < 0) return "the balance is negative" + figures;
        if (coins != start + granted - spent) return "coins were lost or doubled" + figures;
        if (spent != ownedPrices) return "a purchase is half done" + figures;
        return {};
    }
};

}  // namespace velun::kill_ledger
