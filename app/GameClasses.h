#pragma once

namespace velun {

class Automation;
class ClassRegistry;

// Every component class of the game, and the game's own script actions and dumps: each folder binds its own
// classes beside them (stage/StageClasses.cpp, match/MatchClasses.cpp, ...).
void registerGameClasses(ClassRegistry& registry, Automation& automation);

}  // namespace velun
