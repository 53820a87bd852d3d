#include "app/GameClasses.h"

#include "platform/ClassRegistry.h"

namespace velun {

void registerFreeCoinClasses(ClassRegistry&) {}

}  // namespace velun
