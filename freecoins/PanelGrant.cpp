#include "freecoins/PanelGrant.h"

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TextShaper.h"
#include "stage/CoinGrants.h"
#include "stage/Wallet.h"

namespace velun {

const CoinGrant* freeCoinPrize(const Component& at, CoinSource source, int coins) {
    const CoinGrants& grants = CoinGrants::of(at.engine().dataDir());
    const bool fixed = source == CoinSource::Ad || source == CoinSource::Rate;
    const CoinGrant* prize = fixed ? grants.fixed(source) : grants.find(source, coins);
    if (!prize)
        log::warn(std::string("no coin grant of ") + (fixed ? "" : std::to_string(coins) + " ") + "for the " +
                  CoinGrant::sourceName(source) + " source in " + CoinGrants::kFile);
    return prize;
}

int drawFreeCoinPrize(const Component& at, CoinSource source) {
    const CoinGrants& grants = CoinGrants::of(at.engine().dataDir());
    int lowest = 0, highest = 0;
    if (!grants.drawRange(source, lowest, highest)) return 0;
    const CoinGrant* prize = grants.drawn(source, at.engine().random().range(lowest, highest));
    return prize ? prize->coins : 0;
}

bool grantFreeCoins(const Component& at, CoinSource source, int coins) {
    const CoinGrant* prize = freeCoinPrize(at, source, coins);
    if (!prize) return false;
    Wallet(*at.services().profile).grant(*prize);
    return true;
}

std::string wonLine(int coins) { return persianDigits(std::to_string(coins)) + " تا سکه بردی :)"; }

}  // namespace velun
