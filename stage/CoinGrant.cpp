#include "stage/CoinGrant.h"

namespace velun {

const char* CoinGrant::sourceName(CoinSource source) {
    switch (source) {
        case CoinSource::Ad: return "ad";
        case CoinSource::Roulette: return "roulette";
        case CoinSource::Daily: return "daily";
        case CoinSource::Rate: return "rate";
    }
    return "";
}

std::string CoinGrant::itemName() const {
    switch (kind) {
        case CoinSource::Ad: return "fcAd";
        case CoinSource::Rate: return "fcRate";
        case CoinSource::Roulette: return "fcRoulettex" + std::to_string(coins);
        case CoinSource::Daily: return "fcDailyx" + std::to_string(coins);
    }
    return {};
}

}  // namespace velun
