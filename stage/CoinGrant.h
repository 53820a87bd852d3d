#pragma once
#include <string>
#include <vector>

namespace velun {

// The free-coin sources that pay coins.
enum class CoinSource { Ad, Roulette, Daily, Rate };

// One prize a source can pay and how the menu celebrates it: a row of data/content/coinGrants.json.
struct CoinGrant {
    std::string source;  // "ad", "roulette", "daily" or "rate"
    int coins = 0;
    int level = 0;      // the menu avatar's celebration, 1 to 3; 0 for none
    std::string toast;  // said instead of a celebration; "" for none
    // The draws (both ends included) that win this prize, for the wheel and the cards; [] for the
    // sources that pay a fixed prize.
    std::vector<int> draw;
    CoinSource kind = CoinSource::Ad;  // `source`, as read

    // The free item's name this prize is kept under while pending ("fcRoulettex15", "fcAd").
    std::string itemName() const;
    static const char* sourceName(CoinSource source);

    template <class V>
    void visit(V& v) {
        v("source", source);
        v("coins", coins);
        v("level", level);
        v("toast", toast);
        v("draw", draw);
    }
};

}  // namespace velun
