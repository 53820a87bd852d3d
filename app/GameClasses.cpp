#include "app/GameClasses.h"

#include "platform/Automation.h"
#include "platform/ClassRegistry.h"

namespace velun {

void registerGameClasses(ClassRegistry&, Automation&) {}

}  // namespace velun
