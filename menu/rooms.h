#pragma once
#include <string>

#include "platform/Component.h"

namespace velun {

// A room button: press and release feedback, then the entry attempt named after the button.
class rooms : public Component {
public:
    void BtnsDown();
    void BtnsUp();
    void BtnRoom5();
    void BtnRoom10();
    void BtnRoomProMax();

private:
    void enterPaidRoom(int cost, const char* counterKey);
    // Set by an accepted press, so that its release acts once.
    bool pressed_ = false;
};

}  // namespace velun
