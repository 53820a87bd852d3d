#pragma once
#include "platform/Intents.h"
#include "platform/Trace.h"

namespace velun {

// Intents and links show in the trace; an inner handler (the desktop's) may open them.
class RecordingIntents : public Intents {
public:
    RecordingIntents(Trace& trace, std::string packageId, Intents* device = nullptr)
        : trace_(trace), packageId_(std::move(packageId)), device_(device) {}
    std::string packageId() const override { return packageId_; }
    // Without a device, whether a simulated one takes what is started.
    void setHandledWithoutDevice(bool on) { handledWithoutDevice_ = on; }
    // Without a device, whether the simulated one has a store app at all.
    void setStoreWithoutDevice(bool on) { storeWithoutDevice_ = on; }
    bool start(const Intent& i) override { return open(i) == Opening::Opened; }
    bool storeCanOpen() const override { return device_ ? device_->storeCanOpen() : storeWithoutDevice_; }
    Opening open(const Intent& i) override {
        const Opening o = device_ ? device_->open(i) : handledWithoutDevice_ ? Opening::Opened : Opening::Refused;
        Json line{{"action", i.action}, {"data", i.data}, {"package", i.package}, {"handled", o == Opening::Opened}};
        if (o == Opening::Waiting) line["waiting"] = true;
        trace_.emit("intent", line);
        waited_ = i;
        return o;
    }
    Opening outcome() override {
        const Opening o = device_ ? device_->outcome() : Opening::Refused;
        if (o != Opening::Waiting)
            trace_.emit("intent", {{"action", waited_.action}, {"data", waited_.data}, {"package", waited_.package},
                                   {"handled", o == Opening::Opened}, {"later", true}});
        return o;
    }
    void openUrl(const std::string& url) override {
        trace_.emit("link", {{"url", url}});
        if (device_) device_->openUrl(url);
    }

private:
    Trace& trace_;
    std::string packageId_;
    Intents* device_;
    bool handledWithoutDevice_ = false;
    bool storeWithoutDevice_ = true;
    Intent waited_;
};

}  // namespace velun
