#pragma once
#include "platform/Component.h"

namespace velun {

// An opponent's side of the ghost question: a puff, and its visible parts hidden or shown.
class aiPlayersQghost : public Component {
public:
    Ref<Object> gQueGhost;

    void awake() override;
    void queGhostOn();
    void queGhostOff();

private:
    void turn(bool visible);
};

}  // namespace velun
