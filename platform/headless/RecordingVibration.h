#pragma once
#include "platform/Trace.h"
#include "platform/Vibration.h"

namespace velun {

// Vibrations show in the trace; an inner device (if any) buzzes too.
class RecordingVibration : public Vibration {
public:
    RecordingVibration(Trace& trace, Vibration* device = nullptr) : trace_(trace), device_(device) {}
    void vibrate(int ms) override {
        trace_.emit("vibrate", {{"ms", ms}});
        if (device_) device_->vibrate(ms);
    }

private:
    Trace& trace_;
    Vibration* device_;
};

}  // namespace velun
