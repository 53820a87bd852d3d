#pragma once

namespace velun {

struct ScreenSize {
    int width = 540, height = 960;
};

class Lifecycle {
public:
    virtual ~Lifecycle() = default;
    virtual ScreenSize screenSize() const = 0;
    virtual void keepAwake(bool on) = 0;
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
};

}  // namespace velun
