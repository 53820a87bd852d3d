#pragma once
#include <string>

namespace velun {

class ProfileStore;

// A prize of the wheel or the daily cards is decided some seconds before it is paid (the wheel
// spins, the card turns) while its source is already used up. It is kept in the profile as pending
// from the frame it is drawn until the frame it is paid, so that a quit or a kill in between pays
// it at the next start.
inline constexpr const char* kPendingPrizeKey = "velun-pendingPrize";

void recordPendingPrize(ProfileStore& profile, const std::string& item);
void clearPendingPrize(ProfileStore& profile);
// The coins of a free item a pending prize may name ("fcRoulettex15", "fcDailyx60"), 0 for others.
int pendingPrizeCoins(const std::string& item);
// At start: a prize still pending is paid. Returns the coins paid.
int settlePendingPrize(ProfileStore& profile);

}  // namespace velun
