#pragma once
#include <string>

namespace velun {

struct Intent {
    std::string action, data, package;
};

// Whether something took what was started: at once, or (where only a moment later tells, as when a
// browser hands a link to an app and the page is hidden) still to be known.
enum class Opening { Opened, Refused, Waiting };

class Intents {
public:
    virtual ~Intents() = default;
    virtual std::string packageId() const = 0;
    // False when nothing on the device handles it; nothing happens then.
    virtual bool start(const Intent& intent) = 0;
    virtual void openUrl(const std::string& url) = 0;

    // Whether an app store's page can ever open here; where it cannot, nothing that leads to the
    // store is offered.
    virtual bool storeCanOpen() const { return false; }
    // Starts it; Waiting means that outcome() tells later.
    virtual Opening open(const Intent& intent) { return start(intent) ? Opening::Opened : Opening::Refused; }
    // The outcome of the last open() that was Waiting: Waiting until it is known.
    virtual Opening outcome() { return Opening::Refused; }
};

}  // namespace velun
