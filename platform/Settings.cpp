#include "platform/Settings.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/InputFile.h"

#include <fstream>
#include <sstream>

namespace velun {

bool Settings::loadFile(const std::string& path, std::string& error) {
    std::string text;
    if (!readInputFile(path, kMaxConfigBytes, text, error)) return false;
    Json parsed;
    std::string what;
    if (!parseJson(text, parsed, what, true)) {
        error = path + ": " + what;
        return false;
    }
    if (!parsed.is_object()) {
        error = path + ": line 1, column 1: not a JSON object";
        return false;
    }
    merge(parsed);
    return true;
}

void Settings::merge(const Json& object) {
    for (auto it = object.begin(); it != object.end(); ++it) values_[it.key()] = it.value();
}

bool Settings::setAssignment(std::string_view assignment, std::string& error) {
    const auto eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        error = "expected KEY=VALUE, got '" + std::string(assignment) + "'";
        return false;
    }
    const std::string key(assignment.substr(0, eq));
    const std::string text(assignment.substr(eq + 1));
    // Too deep to be a setting: refused rather than taken as a string.
    Json value;
    std::string what;
    if (!parseJson(text, value, what)) {
        if (what.find("nested deeper") != std::string::npos) {
            error = key + ": " + what;
            return false;
        }
        value = Json(text);
    }
    values_[key] = std::move(value);
    return true;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

int Settings::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->is_number_integer()) {
        // A count beyond 32 bits is no value of this setting, not a wrapped one.
        if (it->is_number_unsigned()) {
            const auto n = it->get<std::uint64_t>();
            return n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(n) : fallback;
        }
        const auto n = it->get<std::int64_t>();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? static_cast<int>(n)
                                                                                            : fallback;
    }
    if (it->is_number_float()) {
        // Converting a real outside the int range (or NaN) is undefined: such a value is refused.
        const double d = it->get<double>();
        return std::isfinite(d) && d > -2147483649.0 && d < 2147483648.0 ? static_cast<int>(d) : fallback;
    }
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    if (it->is_string()) {
        try {
            return std::stoi(it->get<std::string>());
        } catch (...) {
            return fallback;
        }
    }
    return fallback;
}

double Settings::getDouble(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        try {
            return std::stod(it->get<std::string>());
        } catch (...) {
            return fallback;
        }
    }
    return fallback;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0;
    if (it->is_string()) {
        const auto s = it->get<std::string>();
        return s == "1" || s == "true" || s == "yes" || s == "on";
    }
    return fallback;
}

std::vector<std::string> Settings::getList(const std::string& key) const {
    std::vector<std::string> out;
    auto it = values_.find(key);
    if (it == values_.end()) return out;
    if (it->is_array()) {
        for (const auto& v : *it)
            if (v.is_string()) out.push_back(v.get<std::string>());
        return out;
    }
    if (it->is_string()) {
        std::stringstream ss(it->get<std::string>());
        std::string item;
        while (std::getline(ss, item, ','))
            if (!item.empty()) out.push_back(item);
    }
    return out;
}

}  // namespace velun
