#include "app/GameClasses.h"

#include "platform/ClassRegistry.h"

namespace velun {

void registerMenuClasses(ClassRegistry&) {}

}  // namespace velun
