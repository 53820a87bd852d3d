#pragma once

namespace velun {

class ClassRegistry;

// The engine's own component classes and the fields and operations data may use on them.
void registerEngineClasses(ClassRegistry& registry);

}  // namespace velun
