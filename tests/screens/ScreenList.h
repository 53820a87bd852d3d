#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/menu/MenuSession.h"

namespace velun::test {

// Every screen a player meets, reached as a player reaches it.
struct Screen {
    std::string name;
    std::string scene;  // "menu", or a room for a match
    std::function<void(MenuSession&)> reach;
    bool advert = false;  // the house advert's overlay over it
};

inline void PrintTo(const Screen& s, std::ostream* out) { *out << s.name; }

const std::vector<Screen>& screens();

// The user's skill that reaches the screen: a strong one the podium, one who never answers the elimination.
double skillFor(const Screen& screen);

}  // namespace velun::test
