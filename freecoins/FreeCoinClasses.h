#pragma once

namespace velun {

class ClassRegistry;

// The online clock, cooldowns, grants, free-coin buttons and reminders; the daily cards and the roulette; the
// advertising layer.
void registerFreeCoinClasses(ClassRegistry& registry);

}  // namespace velun
