#include "stage/ProfileKeys.h"

#include <cctype>

namespace velun::key {

namespace {
constexpr const char* kRoomEntriesHead = "velun-userPlayed";
constexpr const char* kRoomEntriesTail = "ThreeTime";
}  // namespace

std::string skin(int n) { return skinPrefix + std::to_string(n); }

std::string freeCoinsDate(std::string_view source) { return freeCoinsDatePrefix + std::string(source); }

std::string freeCoinsTime(std::string_view source) { return freeCoinsTimePrefix + std::string(source); }

std::string question(int n) { return questionPrefix + std::to_string(n); }

std::string name(int n) { return namePrefix + std::to_string(n); }

std::string notificationQuit(std::string_view channel) {
    return notificationPrefix + std::string("Quit") + std::string(channel);
}

std::string roomEntries(std::string_view room) {
    std::string r(room);
    if (!r.empty()) r[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(r[0])));
    return kRoomEntriesHead + r + kRoomEntriesTail;
}

bool isRoomEntries(std::string_view key) {
    return key.size() > std::string_view(kRoomEntriesHead).size() + std::string_view(kRoomEntriesTail).size() &&
           key.starts_with(kRoomEntriesHead) && key.ends_with(kRoomEntriesTail);
}

}  // namespace velun::key
