#pragma once
#include "platform/Lifecycle.h"

namespace velun {

class HeadlessLifecycle : public Lifecycle {
public:
    explicit HeadlessLifecycle(ScreenSize size = {}) : size_(size) {}
    ScreenSize screenSize() const override { return size_; }
    void setScreenSize(ScreenSize s) { size_ = s; }
    void keepAwake(bool on) override { awake_ = on; }
    bool keptAwake() const { return awake_; }
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }

private:
    ScreenSize size_;
    bool awake_ = false;
    bool quit_ = false;
};

}  // namespace velun
