#include "stage/PendingEntry.h"

#include "platform/ProfileStore.h"
#include "stage/Wallet.h"

namespace velun {

void recordPendingEntry(ProfileStore& profile, int fee) { profile.setInt(kPendingEntryKey, fee); }

void clearPendingEntry(ProfileStore& profile) {
    if (profile.getInt(kPendingEntryKey) != 0) profile.setInt(kPendingEntryKey, 0);
}

int settlePendingEntry(ProfileStore& profile, int dearestEntry) {
    const int fee = profile.getInt(kPendingEntryKey);
    // Only an entry fee can be pending: no more than the dearest room costs.
    if (fee <= 0 || fee > dearestEntry) {
        clearPendingEntry(profile);
        return 0;
    }
    Wallet(profile).add(fee);
    profile.setInt(kPendingEntryKey, 0);
    return fee;
}

}  // namespace velun
