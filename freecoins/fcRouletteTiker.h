#pragma once
#include "platform/AudioSource.h"
#include "platform/Component.h"

namespace velun {

// On the roulette wheel: a tick each time the wheel has turned a little further, the spacing
// narrowing from 60 to 50 degrees over the first ten ticks.
class fcRouletteTiker : public Component {
public:
    Ref<AudioSource> au;
    float trz = 0;
    float trzLast = 0;
    float fDistance = 60;

    void onEnable() override;
    void update() override;
};

}  // namespace velun
