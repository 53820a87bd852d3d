#pragma once
#include <string>
#include <vector>

#include "platform/ProfileStore.h"

namespace velun {

// What the player is told about the profile: once when progress stops reaching the disk, once when
// it reaches it again, and what the start-up check found. Texts are unshaped Persian for a toast.
class ProfileWarnings {
public:
    // What opening the profile found: a damaged file set aside, a set-aside one put back, rows or a
    // journal that did not match their checksum.
    void opened(bool setAside, bool restored, bool damaged);
    // Values out of range or of the wrong kind were set back to their first-run values.
    void mended();
    // An entry fee of a match that never began was given back at start.
    void refunded(int coins);
    // A prize decided in the last run and not paid before it ended was paid at start.
    void prizeKept(int coins);
    // The toasts due now, given the store's state after a frame; each change is told once.
    std::vector<std::string> due(ProfileHealth health);

private:
    std::vector<std::string> waiting_;
    ProfileHealth told_ = ProfileHealth::Saved;
};

// True when a profile holds only what a first start writes (the first-run values, the tutorial flag
// and the opponent setting), so that nothing of the player's would be lost by replacing it.
template <class Entries>
bool holdsOnlyFirstRunValues(const Entries& entries);

bool isFirstRunValue(const std::string& key, const ProfileStore::Value& value);

template <class Entries>
bool holdsOnlyFirstRunValues(const Entries& entries) {
    for (const auto& [key, value] : entries)
        if (!isFirstRunValue(key, value)) return false;
    return true;
}

}  // namespace velun
