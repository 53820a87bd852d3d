#include "platform/headless/SimulatedHttp.h"

#include <algorithm>
#include <cmath>

#include "platform/Settings.h"
#include "platform/WorldTime.h"

namespace velun {

bool SimulatedHttp::worldFromSettings(const Settings& settings, World& world, std::string& error) {
    world.succeed = settings.getList("internetCheckUrls");
    for (auto& u : settings.getList("watchdogUrls")) world.succeed.push_back(u);
    world.worldTimeUrl = settings.getString("worldTimeUrl");
    world.remoteSettingUrl = settings.getString("remoteSettingUrl");
    world.remoteSetting = settings.getInt("remoteSetting", 0);
    CivilTime start;
    const std::string text = settings.getString("worldClockStart", "2026-12-23T12:00:00");
    if (!parseIsoLocal(text, start)) {
        error = "worldClockStart must be YYYY-MM-DDTHH:MM:SS, got '" + text + "'";
        return false;
    }
    world.tehranStartUnix = unixFromCivil(start) - kTehranOffsetSeconds;
    return true;
}

HttpResult SimulatedHttp::answer(const std::string& url, double& delay) {
    delay = 0;
    for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) {
        if (it->times == 0 || url.find(it->pattern) == std::string::npos) continue;
        if (it->times > 0) --it->times;
        delay = it->delay;
        if (it->fail) return {false, 0, "", "could not connect (scripted)"};
        const bool ok = it->status >= 200 && it->status < 400;
        return {ok, it->status, it->body, ok ? "" : "HTTP " + std::to_string(it->status)};
    }
    if (!world_.worldTimeUrl.empty() && url == world_.worldTimeUrl) {
        const double now = clock_();
        const auto whole = static_cast<std::int64_t>(std::floor(now));
        const int micro = static_cast<int>((now - std::floor(now)) * 1e6);
        return {true, 200, tehranWorldTimeBody(world_.tehranStartUnix + whole, micro), ""};
    }
    if (!world_.remoteSettingUrl.empty() && url == world_.remoteSettingUrl)
        return {true, 200, std::to_string(world_.remoteSetting) + "\n", ""};
    if (std::find(world_.succeed.begin(), world_.succeed.end(), url) != world_.succeed.end())
        return {true, 200, "<!doctype html><title>ok</title>", ""};
    return {false, 0, "", "could not resolve host (simulated world)"};
}

Http::Id SimulatedHttp::get(const std::string& url) {
    const Id id = next_++;
    double delay = 0;
    HttpResult r = answer(url, delay);
    // An answer never comes in the frame that asked for it.
    requests_[id] = Request{std::move(r), clock_() + std::max(delay, 1e-6)};
    return id;
}

std::optional<HttpResult> SimulatedHttp::take(Id id) {
    auto it = requests_.find(id);
    if (it == requests_.end() || clock_() < it->second.readyAt) return std::nullopt;
    HttpResult r = std::move(it->second.result);
    requests_.erase(it);
    return r;
}

}  // namespace velun
