#pragma once
#include <map>
#include <set>

#include "platform/ProfileStore.h"

namespace velun {

// A profile that lives only as long as the run: for tests and throwaway runs.
class MemoryProfileStore : public ProfileStore {
public:
    int getInt(std::string_view key) const override;
    std::string getString(std::string_view key) const override;
    bool hasKey(std::string_view key) const override;
    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool commit() override;
    bool hasPending() const override { return !pending_.empty(); }
    std::vector<std::pair<std::string, Value>> all() const override;
    int commits() const { return commits_; }

private:
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> pending_;
    int commits_ = 0;
};

}  // namespace velun
