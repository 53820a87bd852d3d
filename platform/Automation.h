#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace velun {

// What the game adds to the headless runner: script actions of its own ("answer") and the
// parts of a dump that only it knows (the players, the deck).
class Automation {
public:
    // Runs one script line; returns false with a reason when it cannot be carried out.
    using Action = std::function<bool(const Json& line, std::string& error)>;
    // The fields the line may carry besides "t" and "do".
    void addAction(std::string name, std::vector<std::string> fields, Action action) {
        actions_[std::move(name)] = {std::move(fields), std::move(action)};
    }
    bool hasAction(std::string_view name) const { return actions_.find(name) != actions_.end(); }
    const std::vector<std::string>* actionFields(std::string_view name) const {
        auto it = actions_.find(name);
        return it == actions_.end() ? nullptr : &it->second.fields;
    }
    bool run(std::string_view name, const Json& line, std::string& error) const {
        auto it = actions_.find(name);
        if (it == actions_.end()) return error = "unknown action", false;
        return it->second.action(line, error);
    }

    void addDumper(std::string key, std::function<Json()> fn) { dumpers_[std::move(key)] = std::move(fn); }
    void dumpInto(Json& out) const {
        for (auto& [key, fn] : dumpers_) out[key] = fn();
    }

private:
    struct Entry {
        std::vector<std::string> fields;
        Action action;
    };
    std::map<std::string, Entry, std::less<>> actions_;
    std::map<std::string, std::function<Json()>> dumpers_;
};

}  // namespace velun
