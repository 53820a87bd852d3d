#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace velun {

// The outside world for headless runs: answers come in-process on the virtual clock, so a
// run is the same every time. Rules added later win over earlier ones and over the defaults.
class SimulatedHttp : public Http {
public:
    struct Rule {
        std::string pattern;  // matches a URL that contains it
        bool fail = false;    // a connection error
        int status = 200;
        std::string body;
        double delay = 0;  // virtual seconds until the answer
        int times = -1;    // answers left; -1 without end
    };
    struct World {
        std::vector<std::string> succeed;  // internet-check and watchdog addresses
        std::string worldTimeUrl;
        std::int64_t tehranStartUnix = 0;  // the virtual clock's instant at time 0
        std::string remoteSettingUrl;
        int remoteSetting = 0;
    };

    // The world the settings describe: their check and watchdog addresses answer, the world-time
    // address tells a Tehran clock that starts at "worldClockStart", and the remote setting is
    // "remoteSetting". False with a reason for a bad start time.
    static bool worldFromSettings(const class Settings& settings, World& out, std::string& error);

    SimulatedHttp(World world, std::function<double()> clock) : world_(std::move(world)), clock_(std::move(clock)) {}
    void addRule(Rule rule) { rules_.push_back(std::move(rule)); }

    Id get(const std::string& url) override;
    void cancel(Id id) override { requests_.erase(id); }
    void poll() override {}
    std::optional<HttpResult> take(Id id) override;

private:
    struct Request {
        HttpResult result;
        double readyAt;
    };
    HttpResult answer(const std::string& url, double& delay);

    World world_;
    std::function<double()> clock_;
    std::vector<Rule> rules_;
    std::map<Id, Request> requests_;
    Id next_ = 1;
};

}  // namespace velun
