#pragma once

namespace velun {

class ClassRegistry;

// The menu's drivers, rooms, settings and tutorial; the nickname keyboard and the skin shop.
void registerMenuClasses(ClassRegistry& registry);

}  // namespace velun
