#include "app/GameClasses.h"

#include "platform/ClassRegistry.h"

namespace velun {

void registerFreeCoinPanelClasses(ClassRegistry&) {}

}  // namespace velun
