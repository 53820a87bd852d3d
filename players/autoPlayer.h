#pragma once
#include "platform/Component.h"

namespace velun {

// Plays the user's side in headless runs: in each answering window it taps the correct answer
// with chance `skill` (else a random one) at a random moment, through the real touch path.
class autoPlayer : public Component {
public:
    float skill = 0.5f;

    void update() override;

private:
    bool windowWasOpen_ = false;
    double tapAt_ = -1;
};

}  // namespace velun
