#pragma once
#include "stage/ProfileKeys.h"

namespace velun {

class ProfileStore;

// A match ends the application when the player leaves it (the window minimised, the page hidden);
// the profile keeps why, so that the next start can tell the player instead of vanishing unexplained.
inline constexpr const char* kLeftMatchKey = key::leftMatch;

void recordLeftMatch(ProfileStore& profile);
// True once after a match ended that way; the note is cleared in the same frame.
bool takeLeftMatch(ProfileStore& profile);

}  // namespace velun
