#include "stage/CoinGrant.h"

namespace velun {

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
