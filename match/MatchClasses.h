#pragma once

namespace velun {

class Automation;
class ClassRegistry;

// The match's classes, and the headless runner's view into a match: choose an answer, the players and the deck in
// dumps.
void registerMatchClasses(ClassRegistry& registry, Automation& automation);

}  // namespace velun
