#pragma once
#include <string>

#include "stage/ProfileKeys.h"

namespace velun {

class CoinGrants;
class ProfileStore;
struct CoinGrant;

// A prize of the wheel or the daily cards is decided some seconds before it is paid (the wheel
// spins, the card turns) while its source is already used up. It is kept in the profile as pending,
// under its free item's name, from the frame it is drawn until the frame it is paid, so that a quit
// or a kill in between pays it at the next start.
inline constexpr const char* kPendingPrizeKey = key::pendingPrize;

void recordPendingPrize(ProfileStore& profile, const CoinGrant& prize);
void clearPendingPrize(ProfileStore& profile);
// The prize a pending item names ("fcRoulettex15", "fcDailyx60"): only one the wheel or the cards
// can draw, so the key is no way to mint coins. Null for anything else.
const CoinGrant* pendingPrize(const CoinGrants& grants, const std::string& item);
// At start: a prize still pending is paid. Returns the coins paid.
int settlePendingPrize(ProfileStore& profile, const CoinGrants& grants);

}  // namespace velun
