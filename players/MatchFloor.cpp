/*
 * Gives the single shared floor pointer its storage, null until assigned.
 */
#include "players/MatchFloor.h"

namespace velun {

MatchFloor* MatchFloor::instance = nullptr;

}  // namespace velun
