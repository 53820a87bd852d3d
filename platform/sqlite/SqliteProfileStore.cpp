#include "platform/sqlite/SqliteProfileStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/Log.h"

namespace velun {
namespace {

namespace fs = std::filesystem;
using Db = std::unique_ptr<sqlite3, SqliteProfileStore::Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, SqliteProfileStore::Closer>;

constexpr const char* schemaVersion = "1";
constexpr const char* intKind = "int";
constexpr const char* stringKind = "string";
// Another process holding the file (a second copy of the game) may stall a frame this long at most.
constexpr int busyTimeoutMs = 500;

constexpr const char* createSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE profile ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind TEXT NOT NULL CHECK (kind IN ('int', 'string')),"
    "  value NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr const char* upsertSql =
    "INSERT INTO profile (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Why a profile could not be opened. A damaged file is set aside; anything else (another process
// holding it, a read-only file, no memory, a full disk) leaves the file alone.
struct Problem {
    bool damaged;
    std::string reason;
};

struct Loaded {
    Db db;
    Statement upsert;
    SqliteProfileStore::Entries entries;
};

bool isDamage(int code) {
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_FORMAT:
        return true;
    default:
        return false;
    }
}

std::string describe(sqlite3* db, int code) {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return std::string(message) + " (code " + std::to_string(code) + ")";
}

Problem failure(sqlite3* db, int code, std::string_view step) {
    return {isDamage(code), std::string(step) + ": " + describe(db, code)};
}

std::optional<Problem> prepare(sqlite3* db, const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    if (rc != SQLITE_OK) return failure(db, rc, sql);
    return std::nullopt;
}

// The first column of every row of a fixed query.
std::optional<Problem> firstColumn(sqlite3* db, const char* sql, std::vector<std::string>& out) {
    Statement statement;
    if (auto problem = prepare(db, sql, statement)) return problem;
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        out.emplace_back(text ? text : "");
    }
    if (rc != SQLITE_DONE) return failure(db, rc, sql);
    return std::nullopt;
}

std::optional<Problem> singleValue(sqlite3* db, const char* sql, std::string& out) {
    std::vector<std::string> rows;
    if (auto problem = firstColumn(db, sql, rows)) return problem;
    out = rows.empty() ? std::string() : rows.front();
    return std::nullopt;
}

std::optional<Problem> execute(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return std::nullopt;
    Problem problem = failure(db, rc, sql);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return problem;
}

// Reads only, so a damaged file is set aside exactly as it was found. Sets fresh for a new file.
std::optional<Problem> inspect(sqlite3* db, bool& fresh) {
    std::vector<std::string> check;
    if (auto problem = firstColumn(db, "PRAGMA quick_check", check)) return problem;
    if (check != std::vector<std::string>{"ok"}) {
        return Problem{true, "quick_check: " + (check.empty() ? std::string("no answer") : check.front())};
    }

    std::string version;
    std::vector<std::string> objects;
    if (auto problem = singleValue(db, "PRAGMA user_version", version)) return problem;
    if (auto problem = firstColumn(db, "SELECT type || ' ' || name FROM sqlite_master", objects)) {
        return problem;
    }
    fresh = version == "0";
    if (fresh) {
        if (!objects.empty()) return Problem{true, "not a profile: it holds " + objects.front()};
        return std::nullopt;
    }
    if (version != schemaVersion) return Problem{true, "unknown profile version " + version};

    std::vector<std::string> columns;
    if (auto problem =
            firstColumn(db, "SELECT name FROM pragma_table_info('profile') ORDER BY cid", columns)) {
        return problem;
    }
    if (columns != std::vector<std::string>{"key", "kind", "value"}) {
        return Problem{true, "the profile table has the wrong columns"};
    }
    // A trigger would run on every write; a profile never has one.
    std::vector<std::string> extras;
    if (auto problem =
            firstColumn(db, "SELECT name FROM sqlite_master WHERE type IN ('trigger', 'view')", extras)) {
        return problem;
    }
    if (!extras.empty()) return Problem{true, "unexpected trigger or view " + extras.front()};
    return std::nullopt;
}

std::optional<Problem> readEntries(sqlite3* db, SqliteProfileStore::Entries& entries) {
    Statement statement;
    if (auto problem = prepare(db, "SELECT key, kind, value FROM profile", statement)) return problem;
    sqlite3_stmt* row = statement.get();
    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_TEXT) {
            return Problem{true, "a row without a text key or kind"};
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(row, 0)));
        const std::string_view kind = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        const int type = sqlite3_column_type(row, 2);
        if (kind == intKind && type == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                return Problem{true, "key " + key + " holds an integer beyond 32 bits"};
            }
            entries.emplace(std::move(key), static_cast<int>(value));
        } else if (kind == stringKind && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            entries.emplace(std::move(key),
                            std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, 2))));
        } else {
            return Problem{true, "key " + key + " holds a value that is not of its kind"};
        }
    }
    if (rc != SQLITE_DONE) return failure(db, rc, "reading the profile");
    return std::nullopt;
}

std::optional<Problem> load(const std::string& path, Loaded& out) {
    sqlite3* raw = nullptr;
    // No SQLITE_OPEN_URI: the path is a file name, never a set of options.
    const int rc = sqlite3_open_v2(
        path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
    out.db.reset(raw);
    if (rc != SQLITE_OK) return failure(raw, rc, "open");
    sqlite3* db = raw;
    if (sqlite3_db_readonly(db, "main") == 1) return Problem{false, "the file can only be read"};
    // Until the file proves sound, closing must neither replay the journal into it nor delete the journal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, busyTimeoutMs);

    bool fresh = false;
    if (auto problem = inspect(db, fresh)) return problem;

    std::string mode;
    if (auto problem = singleValue(db, "PRAGMA journal_mode = WAL", mode)) return problem;
    if (mode != "wal" && !(path == SqliteProfileStore::inMemory && mode == "memory")) {
        return Problem{false, "the journal stays in mode " + mode};
    }
    if (auto problem = execute(db, "PRAGMA synchronous = FULL")) return problem;
    if (fresh) {
        if (auto problem = execute(db, createSchema)) return problem;
    }
    if (auto problem = readEntries(db, out.entries)) return problem;
    if (auto problem = prepare(db, upsertSql, out.upsert)) return problem;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::nullopt;
}

bool taken(const std::string& name) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (fs::symlink_status(name + suffix, ec).type() != fs::file_type::not_found) return true;
    }
    return false;
}

// Moves the file and its journal aside; returns the new name, or empty (with error set) when it cannot.
fs::path setAside(const fs::path& path, std::string& error) {
    const std::string base = path.string() + ".broken-" + std::to_string(std::time(nullptr));
    std::string aside = base;
    for (int n = 1; taken(aside); ++n) aside = base + "-" + std::to_string(n);
    bool moved = false;
    // The journal goes first: a journal left beside the fresh file would be replayed into it.
    for (const char* suffix : {"-wal", "-shm", ""}) {
        const std::string from = path.string() + suffix;
        std::error_code ec;
        if (fs::symlink_status(from, ec).type() == fs::file_type::not_found) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            error = "could not move " + from + " aside: " + ec.message();
            return {};
        }
        moved = true;
    }
    if (!moved) {
        error = "there is no file to set aside";
        return {};
    }
    return aside;
}

}  // namespace

void SqliteProfileStore::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqliteProfileStore::Closer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteProfileStore::SqliteProfileStore(fs::path path, std::unique_ptr<sqlite3, Closer> db,
                                       std::unique_ptr<sqlite3_stmt, Closer> upsert, Entries entries)
    : path_(std::move(path)), db_(std::move(db)), upsert_(std::move(upsert)), entries_(std::move(entries)) {}

SqliteProfileStore::~SqliteProfileStore() {
    if (!pending_.empty() && persistent()) {
        log::warn("profile: closing " + path_.string() + " with " + std::to_string(pending_.size()) +
                  " unsaved keys");
    }
}

SqliteProfileStore::Opened SqliteProfileStore::open(const fs::path& path) {
    auto memoryOnly = [] {
        return Opened{
            std::unique_ptr<SqliteProfileStore>(new SqliteProfileStore(inMemory, nullptr, nullptr, {})), {}};
    };
    auto made = [&](Loaded& loaded, fs::path aside) {
        log::info("profile: opened " + path.string() + " (" + std::to_string(loaded.entries.size()) +
                  " keys)");
        return Opened{std::unique_ptr<SqliteProfileStore>(new SqliteProfileStore(
                          path, std::move(loaded.db), std::move(loaded.upsert), std::move(loaded.entries))),
                      std::move(aside)};
    };
    if (path.empty()) {
        log::error("profile: no place to keep the profile; this session's progress will not be saved");
        return memoryOnly();
    }
    std::error_code ec;
    if (path != inMemory && path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        log::error("profile: cannot create " + path.parent_path().string() + " (" + ec.message() +
                   "); this session's progress will not be saved");
        return memoryOnly();
    }

    Loaded loaded;
    std::optional<Problem> problem = load(path.string(), loaded);
    if (!problem) return made(loaded, {});
    loaded = {};  // the file must be closed before it is moved

    std::string error;
    fs::path aside;
    if (problem->damaged && path != inMemory) aside = setAside(path, error);
    if (aside.empty()) {
        log::error("profile: cannot open " + path.string() + " (" + problem->reason +
                   (error.empty() ? "" : "; ") + error +
                   "); the file is left as it is and this session's progress will not be saved");
        return memoryOnly();
    }
    log::warn("profile: " + path.string() + " is unusable (" + problem->reason + "); set aside as " +
              aside.string() + ", starting a fresh profile");
    if (auto again = load(path.string(), loaded)) {
        log::error("profile: cannot start a fresh profile at " + path.string() + " (" + again->reason +
                   "); this session's progress will not be saved");
        return memoryOnly();
    }
    return made(loaded, aside);
}

fs::path SqliteProfileStore::defaultPath() {
    return defaultPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

fs::path SqliteProfileStore::defaultPath(const char* xdgDataHome, const char* home) {
    // Relative values are ignored, as the XDG base directory rules ask.
    if (xdgDataHome && fs::path(xdgDataHome).is_absolute()) {
        return fs::path(xdgDataHome) / "velun" / "profile.sqlite3";
    }
    if (home && fs::path(home).is_absolute()) return fs::path(home) / ".local/share/velun/profile.sqlite3";
    return {};
}

int SqliteProfileStore::getInt(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : 0;
}

std::string SqliteProfileStore::getString(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return {};
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string();
}

bool SqliteProfileStore::hasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

void SqliteProfileStore::setInt(std::string_view key, int value) { set(key, value); }

void SqliteProfileStore::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void SqliteProfileStore::set(std::string_view key, Value value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::string(key), std::move(value));
    } else if (it->second == value) {
        return;
    } else {
        it->second = std::move(value);
    }
    if (pending_.find(key) == pending_.end()) pending_.emplace(key);
}

bool SqliteProfileStore::hasPending() const { return !pending_.empty(); }

std::vector<std::pair<std::string, ProfileStore::Value>> SqliteProfileStore::all() const {
    return {entries_.begin(), entries_.end()};
}

bool SqliteProfileStore::commit() {
    if (pending_.empty()) return true;
    if (!db_) {
        pending_.clear();
        return true;
    }
    std::string error;
    if (!writePending(error)) {
        // Once per run of failures: a full disk would otherwise log every frame.
        if (failedCommits_++ == 0) {
            log::error("profile: could not save " + std::to_string(pending_.size()) + " changed keys to " +
                       path_.string() + " (" + error +
                       "); the file keeps its last saved state and the changes stay pending");
        }
        return false;
    }
    if (failedCommits_ > 0) {
        log::warn("profile: saved again after " + std::to_string(failedCommits_) + " failed attempts");
        failedCommits_ = 0;
    }
    pending_.clear();
    return true;
}

bool SqliteProfileStore::writePending(std::string& error) {
    sqlite3* db = db_.get();
    auto fail = [&](std::string why) {
        error = std::move(why);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("begin: " + describe(db, rc));
    sqlite3_stmt* upsert = upsert_.get();
    for (const std::string& key : pending_) {
        const Value& value = entries_.find(key)->second;
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const int* number = std::get_if<int>(&value)) {
            sqlite3_bind_text(upsert, 2, intKind, -1, SQLITE_STATIC);
            sqlite3_bind_int(upsert, 3, *number);
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(upsert, 2, stringKind, -1, SQLITE_STATIC);
            sqlite3_bind_text64(upsert, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        rc = sqlite3_step(upsert);
        std::string why = rc == SQLITE_DONE ? std::string() : "write of " + key + ": " + describe(db, rc);
        sqlite3_reset(upsert);
        if (rc != SQLITE_DONE) return fail(std::move(why));
    }
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("commit: " + describe(db, rc));
    return true;
}

}  // namespace velun
