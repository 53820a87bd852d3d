#include "stage/RoomTable.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "stage/DataRows.h"
#include "stage/ProfileKeys.h"

namespace velun {

RoomTable RoomTable::load(const std::string& file) {
    RoomTable table;
    table.rows_ = readDataRows<RoomRules>(file, "rooms");
    for (std::size_t i = 0; i < table.rows_.size(); ++i) {
        const RoomRules& r = table.rows_[i];
        const std::string where = "/rooms/" + std::to_string(i) + "/";
        auto fail = [&](const char* field, const std::string& why) { throw DataError(file, where + field, why); };
        if (r.name.empty()) fail("name", "a room needs a name");
        for (std::size_t j = 0; j < i; ++j)
            if (table.rows_[j].name == r.name) fail("name", "'" + r.name + "' is already a room");
        if (r.entry < 0) fail("entry", "a price is not below 0");
        if (!r.seats.empty() && (r.seats.size() != 2 || r.seats[0] < 1 || r.seats[0] > r.seats[1]))
            fail("seats", "fewest and most avatars, [a, b] with 1 <= a <= b, or [] for none");
        if (r.questions < 0) fail("questions", "a count is not below 0");
        if (r.unlockEntries < 0) fail("unlockEntries", "a count is not below 0");
        if (r.modifiers != "" && r.modifiers != "twoOfFive" && r.modifiers != "afterFirst")
            fail("modifiers", "'" + r.modifiers + "', not \"twoOfFive\", \"afterFirst\" or \"\"");
        if (r.prizes.size() > 3) fail("prizes", "three places at most");
        for (int p : r.prizes)
            if (p < 0) fail("prizes", "a prize is not below 0");
    }
    // Checked once every row is read, since a room may be unlocked by a later one.
    for (std::size_t i = 0; i < table.rows_.size(); ++i) {
        const std::string& after = table.rows_[i].unlockAfter;
        if (!after.empty() && !table.find(after))
            throw DataError(file, "/rooms/" + std::to_string(i) + "/unlockAfter", "'" + after + "' is no room");
    }
    return table;
}

const RoomTable& RoomTable::of(const std::string& dataDir) { return loadedTable<RoomTable>(dataDir, "rooms"); }

const RoomRules* RoomTable::find(std::string_view name) const {
    for (const RoomRules& r : rows_)
        if (r.name == name) return &r;
    return nullptr;
}

const RoomRules& RoomTable::rules(std::string_view name) const {
    static const RoomRules nothing;
    const RoomRules* r = find(name);
    return r ? *r : nothing;
}

std::vector<std::string> RoomTable::names() const {
    std::vector<std::string> out;
    for (const RoomRules& r : rows_) out.push_back(r.name);
    return out;
}

int RoomTable::dearestEntry() const {
    int most = 0;
    for (const RoomRules& r : rows_) most = std::max(most, r.entry);
    return most;
}

const RoomRules& currentRoom(const Component& c) {
    return RoomTable::of(c.engine().dataDir()).rules(c.services().profile->getString(key::room));
}

}  // namespace velun
