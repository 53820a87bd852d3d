#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velun {

// Whether the player's progress is reaching the disk, for the warning the game shows.
enum class ProfileHealth {
    Saved,     // every commit so far reached the file
    Unsaved,   // the file is open but the last commits failed (a full disk, a read-only journal)
    InMemory,  // the file could not be opened: the session runs on a copy in memory and retries
    ReadOnly,  // the file or its journal refuses writes (its permissions): not saved until that changes
};

// The persistent key-value store of the profile. Reads and writes go through an
// in-memory copy; commit() writes every change since the last commit in one transaction.
class ProfileStore {
public:
    using Value = std::variant<int, std::string>;

    virtual ~ProfileStore() = default;
    // An absent key (or one of the other kind) reads 0 or "".
    virtual int getInt(std::string_view key) const = 0;
    virtual std::string getString(std::string_view key) const = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    // True when nothing was pending or the transaction reached the disk. On failure the
    // store on disk is left as it was and the pending writes stay pending.
    virtual bool commit() = 0;
    // True while writes wait for a commit, including earlier frames' writes that failed.
    virtual bool hasPending() const = 0;
    // Every key in key order, for dumps.
    virtual std::vector<std::pair<std::string, Value>> all() const = 0;

    virtual ProfileHealth health() const { return ProfileHealth::Saved; }
    // Keys changed and not yet on disk.
    virtual std::size_t unsavedKeys() const { return 0; }
};

}  // namespace velun
