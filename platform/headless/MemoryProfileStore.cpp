#include "platform/headless/MemoryProfileStore.h"

namespace velun {

int MemoryProfileStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

std::string MemoryProfileStore::getString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return "";
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : "";
}

bool MemoryProfileStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryProfileStore::setInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    pending_.emplace(key);
}

void MemoryProfileStore::setString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    pending_.emplace(key);
}

bool MemoryProfileStore::commit() {
    if (!pending_.empty()) ++commits_;
    pending_.clear();
    return true;
}

std::vector<std::pair<std::string, ProfileStore::Value>> MemoryProfileStore::all() const {
    return {values_.begin(), values_.end()};
}

}  // namespace velun
