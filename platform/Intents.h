#pragma once
#include <string>

namespace velun {

struct Intent {
    std::string action, data, package;
};

class Intents {
public:
    virtual ~Intents() = default;
    virtual std::string packageId() const = 0;
    // False when nothing on the device handles it; nothing happens then.
    virtual bool start(const Intent& intent) = 0;
    virtual void openUrl(const std::string& url) = 0;
};

}  // namespace velun
