#pragma once
#include <string>

#include "stage/CoinGrant.h"

namespace velun {

class Component;

// The prize of `source` worth `coins` in the game's grant table (content/coinGrants.json), or null
// (logged) when the source pays no such prize. `coins` is ignored for the advert and the rating.
const CoinGrant* freeCoinPrize(const Component& at, CoinSource source, int coins = 0);
// Draws a prize of the wheel or the cards by the odds of the grant table; its coins, 0 when the
// table has none for the source.
int drawFreeCoinPrize(const Component& at, CoinSource source);
// Pays a free-coin prize into the player's wallet, which tells the coin widget and the menu's
// celebration. False when the source pays no such prize.
bool grantFreeCoins(const Component& at, CoinSource source, int coins = 0);

// The line a panel's title says once its prize is won ("۱۵ تا سکه بردی :)"), unshaped.
std::string wonLine(int coins);

}  // namespace velun
