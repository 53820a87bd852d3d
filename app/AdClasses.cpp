#include "app/GameClasses.h"

#include "platform/ClassRegistry.h"

namespace velun {

void registerAdClasses(ClassRegistry&) {}

}  // namespace velun
