/*
 * Hides its object when storeCanOpen equals withoutStore, and never turns it back on.
 */
#include "freecoins/fcStoreOnly.h"

#include "freecoins/cafemyket.h"
#include "platform/Object.h"

namespace velun {

void fcStoreOnly::settle() {
    if (cafemyket::storeCanOpen(*this) == withoutStore && object().activeSelf()) object().setActive(false);
}

}  // namespace velun
