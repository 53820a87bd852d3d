#pragma once

namespace velun {

class ClassRegistry;

// The avatars: the user's and the opponents', their faces, plates, messages and the autoplayer.
void registerPlayerClasses(ClassRegistry& registry);

}  // namespace velun
