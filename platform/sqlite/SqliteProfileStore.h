#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/ProfileStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace velun {

// The profile in one SQLite file (WAL, synchronous FULL). Everything is loaded at open; reads come
// from memory and commit() writes the pending keys in one transaction, so an action is all or nothing.
class SqliteProfileStore final : public ProfileStore {
public:
    struct Opened {
        std::unique_ptr<SqliteProfileStore> store;
        // Where an unusable profile file was moved; empty when none was.
        std::filesystem::path setAsideAs;
        bool setAside() const { return !setAsideAs.empty(); }
    };

    static constexpr const char* inMemory = ":memory:";

    // Never fails: a damaged or unreadable file is set aside and a fresh profile started there; when
    // the path cannot be used at all the store lives in memory only (and says so in the log).
    static Opened open(const std::filesystem::path& path);
    // $XDG_DATA_HOME/velun/profile.sqlite3, else $HOME/.local/share/velun/profile.sqlite3; empty
    // when neither is set.
    static std::filesystem::path defaultPath();
    static std::filesystem::path defaultPath(const char* xdgDataHome, const char* home);

    ~SqliteProfileStore() override;
    SqliteProfileStore(const SqliteProfileStore&) = delete;
    SqliteProfileStore& operator=(const SqliteProfileStore&) = delete;

    int getInt(std::string_view key) const override;
    std::string getString(std::string_view key) const override;
    bool hasKey(std::string_view key) const override;
    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool commit() override;
    bool hasPending() const override;
    std::vector<std::pair<std::string, Value>> all() const override;

    // False when the store fell back to memory and nothing will reach a file.
    bool persistent() const { return path_ != inMemory; }
    const std::filesystem::path& path() const { return path_; }

    struct Closer {
        void operator()(sqlite3* db) const;
        void operator()(sqlite3_stmt* statement) const;
    };
    using Entries = std::map<std::string, Value, std::less<>>;

private:
    SqliteProfileStore(std::filesystem::path path, std::unique_ptr<sqlite3, Closer> db,
                       std::unique_ptr<sqlite3_stmt, Closer> upsert, Entries entries);
    void set(std::string_view key, Value value);
    bool writePending(std::string& error);

    std::filesystem::path path_;
    std::unique_ptr<sqlite3, Closer> db_;
    std::unique_ptr<sqlite3_stmt, Closer> upsert_;
    Entries entries_;
    std::set<std::string, std::less<>> pending_;
    int failedCommits_ = 0;
};

}  // namespace velun
