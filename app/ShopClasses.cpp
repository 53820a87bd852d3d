#include "app/GameClasses.h"

#include "platform/ClassRegistry.h"

namespace velun {

void registerShopClasses(ClassRegistry&) {}

}  // namespace velun
