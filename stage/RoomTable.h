#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "stage/RoomRules.h"

namespace velun {

class Component;

// The rooms of the game, one row each, read from data/content/rooms.json. Every question about a
// room by its name is answered here: a new room is a new row (and its art in the scenes).
class RoomTable {
public:
    static constexpr const char* kFile = "content/rooms.json";

    // Reads and checks a table file; throws DataError naming the file, the row and the field.
    static RoomTable load(const std::string& file);
    // The table of a data folder, read once. A faulty file is logged with its fault and gives an
    // empty table (no room can be entered).
    static const RoomTable& of(const std::string& dataDir);
    // Why the data folder's table could not be read (empty when it was): the game does not start on it.
    const std::string& loadError() const { return loadError_; }

    // The row named `name`, or null.
    const RoomRules* find(std::string_view name) const;
    // The row named `name`, or the rules of a room with nothing in it.
    const RoomRules& rules(std::string_view name) const;
    std::vector<std::string> names() const;
    // The highest entry fee: no pending fee can be more.
    int dearestEntry() const;
    const std::vector<RoomRules>& rows() const { return rows_; }

private:
    std::string loadError_;
    template <class Table>
    friend const Table& loadedTable(const std::string& dataDir, const char* what);
    std::vector<RoomRules> rows_;
};

// The rules of the room the profile names for the match about to start.
const RoomRules& currentRoom(const Component& c);

}  // namespace velun
