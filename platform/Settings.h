#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace velun {

// Addresses, ids and switches: data/config/ first, then a --config file, then --set flags.
class Settings {
public:
    // Merges a JSON object file; returns false and sets error on a bad file.
    bool loadFile(const std::string& path, std::string& error);
    void merge(const Json& object);
    // KEY=VALUE; VALUE is read as JSON when it parses, else as a string.
    bool setAssignment(std::string_view assignment, std::string& error);
    void set(const std::string& key, Json value) { values_[key] = std::move(value); }

    bool has(const std::string& key) const { return values_.contains(key); }
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    int getInt(const std::string& key, int fallback = 0) const;
    double getDouble(const std::string& key, double fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    // A JSON array of strings, or one comma-separated string.
    std::vector<std::string> getList(const std::string& key) const;
    const Json& all() const { return values_; }

private:
    Json values_ = Json::object();
};

}  // namespace velun
