#pragma once
#include "platform/Component.h"

namespace velun {

// Shown only where an app store's page can open: the rating's button and what promises its coins.
// With `withoutStore`, the other way round (what stands in their place where no store can open).
class fcStoreOnly : public Component {
public:
    bool withoutStore = false;

    // Once the scene's services are all in place, and whenever it is shown again.
    void start() override {
        started_ = true;
        settle();
    }
    void onEnable() override {
        if (started_) settle();
    }

private:
    void settle();
    bool started_ = false;
};

}  // namespace velun
