#pragma once

namespace velun {

class Vibration {
public:
    virtual ~Vibration() = default;
    virtual void vibrate(int milliseconds) = 0;
};

}  // namespace velun
