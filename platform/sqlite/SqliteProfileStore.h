#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ProfileStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace velun {

// The profile in one SQLite file (WAL, synchronous FULL). Everything is loaded at open; reads come
// from memory and commit() writes the pending keys in one transaction, so an action is all or nothing.
// Each commit also stores a checksum of the rows and a commit count, kept again in a small side file,
// so that a journal that lost committed frames or a changed byte in the file is found at the next open.
class SqliteProfileStore final : public ProfileStore {
public:
    using Entries = std::map<std::string, Value, std::less<>>;

    struct Options {
        // How often a store that could not open its file (or failed to commit) tries the disk again.
        std::chrono::milliseconds retryEvery{2000};
        // How long a launch waits for another process to let go of the profile (one just closing)
        // before it takes the profile for held by a copy of the game that is open.
        std::chrono::milliseconds lockWait{2000};
        // For a path given from outside: a damaged file is set aside only when the store made it (its
        // seal lies beside it); anything else there is refused and left alone.
        bool onlyOwnFiles = false;
        // Set-aside files kept beside the profile; older ones are removed.
        int keepSetAside = 3;
        // True when a profile holds nothing the player made (only what a first start writes), so a
        // set-aside profile that opens cleanly may take its place. Default: no key at all.
        std::function<bool(const Entries&)> holdsNothingOfThePlayers;
    };

    struct Opened {
        std::unique_ptr<SqliteProfileStore> store;
        // Where an unusable profile file was moved; empty when none was.
        std::filesystem::path setAsideAs;
        // A set-aside profile put back in place of a fresh one; empty when none was.
        std::filesystem::path restoredFrom;
        // Set when the rows or the journal did not match their checksum: what was wrong, and where
        // a copy of the files as found was kept.
        std::string damage;
        std::filesystem::path damageCopy;
        // Set when the path cannot be a profile (a folder, a device, a pipe, a link to one): nothing
        // there was touched and no store is made.
        std::string refused;
        // Another copy of the game holds this profile: no store is made, so that this one never
        // writes behind the other's back.
        bool heldElsewhere = false;
        // Rows that could not be read as their kind (a real, a blob, text under an integer, an
        // integer beyond 32 bits): left out, each read as absent; the rest of the profile is kept.
        std::vector<std::pair<std::string, std::string>> badRows;  // (key, why)
        bool setAside() const { return !setAsideAs.empty(); }
    };

    static constexpr const char* inMemory = ":memory:";

    // A store, unless the path is refused or held by another process (see Opened). A damaged file (corrupt, not a database, the wrong schema) is set aside and a fresh
    // profile started there. A file that cannot be opened for another reason (a full disk, too few
    // file handles, a read-only file, another process holding it) is left where it is: the session
    // runs on a copy in memory and the store keeps trying to open the file.
    static Opened open(const std::filesystem::path& path, const Options& options);
    static Opened open(const std::filesystem::path& path) { return open(path, Options{}); }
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
    ProfileHealth health() const override;
    std::size_t unsavedKeys() const override;

    // False while nothing reaches a file: the path was unusable, or the file is not open (yet).
    bool persistent() const { return db_ != nullptr && path_ != inMemory; }
    const std::filesystem::path& path() const { return path_; }

    struct Closer {
        void operator()(sqlite3* db) const;
        void operator()(sqlite3_stmt* statement) const;
    };
    // One frame's writes, as they were at the end of that frame.
    using Frame = std::vector<std::pair<std::string, Value>>;
    struct Seal {
        std::int64_t commits = 0;
        std::uint64_t sum = 0;
    };

private:
    SqliteProfileStore(std::filesystem::path path, Options options);
    void attach(std::unique_ptr<sqlite3, Closer> db, Entries entries, Seal seal);
    void set(std::string_view key, Value value);
    Frame takeFrame();
    bool writeFrame(const Frame& frame, std::string& error);
    bool flush(std::string& error);
    bool retryOpen();
    void writeSideSeal();

    std::filesystem::path path_;
    Options options_;
    std::unique_ptr<sqlite3, Closer> db_;
    std::unique_ptr<sqlite3_stmt, Closer> upsert_;
    std::unique_ptr<sqlite3_stmt, Closer> sealUpdate_;
    int sideSeal_ = -1;
    Entries entries_;
    // What the file holds, key by key, as checksums of its rows.
    std::map<std::string, std::uint64_t, std::less<>> rowSums_;
    Seal seal_;
    std::set<std::string, std::less<>> pending_;
    // Frames whose commit failed, oldest first; retried in order, each whole.
    std::deque<Frame> unsaved_;
    // The file could not be opened: entries_ holds a copy (or the first-run values) meanwhile.
    bool waitingForFile_ = false;
    // The copy came from the file, so the session's writes can go on top of it once it opens.
    Entries copiedFrom_;
    bool copied_ = false;
    std::chrono::steady_clock::time_point nextTry_{};
    bool failing_ = false;
    // The last failure (to open or to commit) came from permissions, not from room or handles.
    bool readOnly_ = false;
    int lastFailure_ = 0;
    int failedCommits_ = 0;
    // Held with an exclusive lock for the store's life: one writer per profile.
    int lock_ = -1;
};

}  // namespace velun
