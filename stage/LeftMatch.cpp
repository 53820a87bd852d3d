#include "stage/LeftMatch.h"

#include "platform/ProfileStore.h"

namespace velun {

void recordLeftMatch(ProfileStore& profile) { profile.setInt(kLeftMatchKey, 1); }

bool takeLeftMatch(ProfileStore& profile) {
    if (profile.getInt(kLeftMatchKey) == 0) return false;
    profile.setInt(kLeftMatchKey, 0);
    return true;
}

}  // namespace velun
