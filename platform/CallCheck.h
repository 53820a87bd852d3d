#pragma once
#include <string>
#include <vector>

namespace velun {

class Engine;
class Object;

// The button calls, animation events and timed steps under root, shown or hidden, that no component of
// their receiver binds. Such a name (a misspelling in data) would otherwise be noticed only when it fires, as a warning,
// while the button silently does nothing.
std::vector<std::string> unboundCalls(Engine& engine, const Object& root);

}  // namespace velun
