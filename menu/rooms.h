#pragma once
#include <string>

#include "platform/Component.h"

namespace velun {

struct RoomRules;

// A room button: press and release feedback, then the entry attempt named after the button.
class rooms : public Component {
public:
    void BtnsDown();
    void BtnsUp();

private:
    // Charges the room's fee, records the room and closes the cover toward the match.
    void enterRoom(const RoomRules& room);
    // Set by an accepted press, so that its release acts once.
    bool pressed_ = false;
};

}  // namespace velun
