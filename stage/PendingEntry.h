#pragma once
#include "stage/ProfileKeys.h"

namespace velun {

class ProfileStore;

// The fee of a room entry is taken at the tap, before the internet check that may take many
// seconds; the fee is kept in the profile as pending, in the same frame, until the match begins or
// the fee goes back, so that a quit or a kill in between costs the player nothing.
inline constexpr const char* kPendingEntryKey = key::pendingEntry;

void recordPendingEntry(ProfileStore& profile, int fee);
// The match began, or the fee was given back: nothing is pending any more.
void clearPendingEntry(ProfileStore& profile);
// At start, or when the internet check fails: a fee still pending paid for a match that never
// began, so it goes back. A pending value above `dearestEntry` (the dearest room's fee) is no fee and
// pays nothing. Returns the coins given back.
int settlePendingEntry(ProfileStore& profile, int dearestEntry);

}  // namespace velun
