#include "platform/sqlite/SqliteProfileStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    "CREATE TABLE seal (id INTEGER PRIMARY KEY CHECK (id = 1), commits INTEGER NOT NULL, sum INTEGER NOT NULL);"
    "INSERT INTO seal VALUES (1, 0, 0);"
    "PRAGMA user_version = 1;"
    "COMMIT;";
// Profiles written before the checksum get its table at their next open.
constexpr const char* createSeal =
    "CREATE TABLE IF NOT EXISTS seal (id INTEGER PRIMARY KEY CHECK (id = 1), commits INTEGER NOT NULL,"
    " sum INTEGER NOT NULL)";
constexpr const char* sealUpdateSql = "INSERT OR REPLACE INTO seal (id, commits, sum) VALUES (1, ?1, ?2)";
constexpr const char* upsertSql =
    "INSERT INTO profile (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Why a profile could not be opened. A damaged file is set aside; anything else (another process
// holding it, a read-only file, no memory, a full disk) leaves the file alone.
struct Problem {
    bool damaged;
    std::string reason;
    bool readOnly = false;  // permissions refuse the writes: the player is told so, not "no room"
};

using BadRows = std::vector<std::pair<std::string, std::string>>;

struct Loaded {
    Db db;
    SqliteProfileStore::Entries entries;
    bool fresh = false;
    bool sealed = false;  // the file has the checksum table
    SqliteProfileStore::Seal seal;
    BadRows badRows;
};

// Only what says the file itself is bad sets it aside. An I/O error, a file that cannot be opened,
// a full disk or a missing lock is the machine's trouble, not the profile's.
bool isDamage(int code) {
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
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

bool isReadOnly(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH;
}

Problem failure(sqlite3* db, int code, std::string_view step) {
    return {isDamage(code), std::string(step) + ": " + describe(db, code), isReadOnly(code)};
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
    // The full check: quick_check misses rows out of key order, which a later write turns into a key
    // held twice. A profile is small, so it costs little at start.
    if (auto problem = firstColumn(db, "PRAGMA integrity_check", check)) return problem;
    if (check != std::vector<std::string>{"ok"}) {
        return Problem{true, "integrity_check: " + (check.empty() ? std::string("no answer") : check.front())};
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
    std::vector<std::string> tables;
    if (auto problem = firstColumn(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'seal'",
                                   tables)) {
        return problem;
    }
    if (!tables.empty()) {
        columns.clear();
        if (auto problem =
                firstColumn(db, "SELECT name FROM pragma_table_info('seal') ORDER BY cid", columns)) {
            return problem;
        }
        if (columns != std::vector<std::string>{"id", "commits", "sum"}) {
            return Problem{true, "the seal table has the wrong columns"};
        }
    }
    return std::nullopt;
}

// A row that cannot be read as its kind is left out and listed, so that one bad value costs only itself.
std::optional<Problem> readEntries(sqlite3* db, SqliteProfileStore::Entries& entries, BadRows* bad) {
    Statement statement;
    if (auto problem = prepare(db, "SELECT key, kind, value FROM profile", statement)) return problem;
    sqlite3_stmt* row = statement.get();
    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return Problem{true, "a row without a text key"};
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(row, 0)));
        const std::string_view kind = sqlite3_column_type(row, 1) == SQLITE_TEXT
                                          ? reinterpret_cast<const char*>(sqlite3_column_text(row, 1))
                                          : "";
        const int type = sqlite3_column_type(row, 2);
        auto reject = [&](std::string why) {
            if (bad) bad->emplace_back(key, std::move(why));
        };
        bool fresh = true;
        if (kind == intKind && type == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                reject("an integer beyond 32 bits");
                continue;
            }
            fresh = entries.emplace(key, static_cast<int>(value)).second;
        } else if (kind == stringKind && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            fresh = entries.emplace(key, std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, 2)))).second;
        } else {
            static constexpr const char* types[] = {"", "an integer", "a real", "text", "a blob", "null"};
            reject(std::string(type >= 1 && type <= 5 ? types[type] : "a value") + " where " +
                   (kind == intKind ? "an integer" : kind == stringKind ? "text" : "a known kind") + " belongs");
            continue;
        }
        if (!fresh) return Problem{true, "key " + key + " appears twice"};
    }
    if (rc != SQLITE_DONE) return failure(db, rc, "reading the profile");
    return std::nullopt;
}

// A checksum of one row: its kind, key and value. The profile's checksum is the sum over its rows,
// so one commit updates it by the rows it changes.
std::uint64_t rowSum(std::string_view key, const ProfileStore::Value& value) {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    const int* number = std::get_if<int>(&value);
    const char kind = number ? 'i' : 's';
    mix(&kind, 1);
    mix(key.data(), key.size());
    mix("", 1);
    if (number) {
        const std::uint32_t v = static_cast<std::uint32_t>(*number);
        const unsigned char le[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                     static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        mix(le, 4);
    } else {
        const std::string& text = std::get<std::string>(value);
        mix(text.data(), text.size());
    }
    // A final scramble, so that rows differing in one byte differ everywhere.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

std::uint64_t sumOf(const SqliteProfileStore::Entries& entries) {
    std::uint64_t sum = 0;
    for (const auto& [key, value] : entries) sum += rowSum(key, value);
    return sum;
}

std::optional<Problem> readSeal(sqlite3* db, Loaded& out) {
    Statement statement;
    if (auto problem = prepare(db, "SELECT commits, sum FROM seal WHERE id = 1", statement)) return problem;
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        out.seal.commits = sqlite3_column_int64(statement.get(), 0);
        out.seal.sum = static_cast<std::uint64_t>(sqlite3_column_int64(statement.get(), 1));
        return std::nullopt;
    }
    if (rc == SQLITE_DONE) return Problem{true, "the seal table is empty"};
    return failure(db, rc, "reading the seal");
}

Db openFile(const std::string& name, int flags, int& rc) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    return Db(raw);
}

// A journal's files made while the profile could only be read keep that mode; once the profile is
// writable again SQLite would open them read-only and refuse every commit. The game mends the ones it
// owns; anything else in their place is named, since only the player can clear it.
std::optional<Problem> mendSideFiles(const std::string& path) {
    struct stat profile {};
    if (::stat(path.c_str(), &profile) != 0) return std::nullopt;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string name = path + suffix;
        struct stat side {};
        if (::lstat(name.c_str(), &side) != 0) continue;
        if (!S_ISREG(side.st_mode)) {
            return Problem{false, name + " is not a file the game can keep its journal in (remove it)", true};
        }
        if (::access(name.c_str(), W_OK) == 0) continue;
        if (side.st_uid == ::geteuid() && ::access(path.c_str(), W_OK) == 0 &&
            ::chmod(name.c_str(), (profile.st_mode & 0666) | S_IRUSR | S_IWUSR) == 0) {
            log::warn("profile: " + name + " kept the mode of a read-only run; it can be written again");
            continue;
        }
        return Problem{false, name + " can only be read, and it is not the game's to change", true};
    }
    return std::nullopt;
}

std::optional<Problem> load(const std::string& path, Loaded& out) {
    out = {};
    std::error_code ec;
    const auto type = fs::symlink_status(path, ec).type();
    // Something that is not a file where the profile belongs is not a profile, and not the game's to move.
    if (type != fs::file_type::not_found && type != fs::file_type::regular && !ec) {
        return Problem{false, "not a regular file"};
    }
    if (auto problem = mendSideFiles(path)) return problem;
    int rc = SQLITE_OK;
    // No SQLITE_OPEN_URI: the path is a file name, never a set of options.
    out.db = openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
    sqlite3* db = out.db.get();
    if (rc != SQLITE_OK) return failure(db, rc, "open");
    if (sqlite3_db_readonly(db, "main") == 1) return Problem{false, "the file can only be read", true};
    // Until the file proves sound, closing must neither replay the journal into it nor delete the journal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, busyTimeoutMs);

    if (auto problem = inspect(db, out.fresh)) return problem;

    std::string mode;
    if (auto problem = singleValue(db, "PRAGMA journal_mode = WAL", mode)) return problem;
    if (mode != "wal") return Problem{false, "the journal stays in mode " + mode};
    if (auto problem = execute(db, "PRAGMA synchronous = FULL")) return problem;
    // Opening is no proof that a commit will go through (a journal index that can only be read opens
    // "fine"): the write lock is taken once and given back.
    if (auto problem = execute(db, "BEGIN IMMEDIATE")) return problem;
    execute(db, "ROLLBACK");
    if (out.fresh) return std::nullopt;  // the schema is made once the journal is known to be whole
    if (auto problem = readEntries(db, out.entries, &out.badRows)) return problem;
    std::vector<std::string> tables;
    if (auto problem = firstColumn(db, "SELECT name FROM sqlite_master WHERE name = 'seal'", tables)) {
        return problem;
    }
    out.sealed = !tables.empty();
    if (out.sealed) {
        if (auto problem = readSeal(db, out)) return problem;
    }
    return std::nullopt;
}

// The profile's rows read without writing anything, for a session that cannot open the file itself.
bool readCopy(const fs::path& path, SqliteProfileStore::Entries& entries) {
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    std::error_code ec;
    const auto journal = fs::file_size(path.string() + "-wal", ec);
    // Without a journal to replay the main file is the whole profile, and reading it needs no lock.
    const bool whole = ec || journal == 0;
    for (const char* options : {"?mode=ro", "?immutable=1"}) {
        if (std::string_view(options) == "?immutable=1" && !whole) break;
        int rc = SQLITE_OK;
        Db db = openFile(uri + options, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, rc);
        if (rc != SQLITE_OK) continue;
        bool fresh = false;
        SqliteProfileStore::Entries read;
        if (inspect(db.get(), fresh) || fresh || readEntries(db.get(), read, nullptr)) continue;
        entries = std::move(read);
        return true;
    }
    return false;
}

constexpr const char* suffixes[] = {"", "-wal", "-shm", "-seal"};

bool taken(const std::string& name) {
    std::error_code ec;
    for (const char* suffix : suffixes) {
        if (fs::symlink_status(name + suffix, ec).type() != fs::file_type::not_found) return true;
    }
    return false;
}

std::string freeName(const fs::path& path, const char* kind) {
    // Seconds and microseconds, so that a name is not used again after an old file was removed.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 1000000;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%06d", static_cast<int>(micros));
    const std::string base = path.string() + kind +
                             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count()) + "-" +
                             fraction;
    std::string name = base;
    for (int n = 1; taken(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Moves a profile and its companions to another name; the journal first, since a journal left beside
// a fresh file would be replayed into it. Returns false (with error set) when nothing could be moved.
// Only regular files are moved: anything else at these names is not the game's.
bool moveProfile(const fs::path& from, const std::string& to, std::string& error) {
    bool moved = false;
    for (const char* suffix : {"-wal", "-shm", "-seal", ""}) {
        const std::string source = from.string() + suffix;
        std::error_code ec;
        const auto type = fs::symlink_status(source, ec).type();
        if (type != fs::file_type::not_found && type != fs::file_type::regular) {
            error = source + " is not a regular file; nothing was moved";
            return false;
        }
    }
    for (const char* suffix : {"-wal", "-shm", "-seal", ""}) {
        const std::string source = from.string() + suffix;
        std::error_code ec;
        if (fs::symlink_status(source, ec).type() == fs::file_type::not_found) continue;
        fs::rename(source, to + suffix, ec);
        if (ec) {
            error = "could not move " + source + ": " + ec.message();
            return false;
        }
        moved = true;
    }
    if (!moved) error = "there is no file to move";
    return moved;
}

void removeProfile(const std::string& name) {
    std::error_code ec;
    for (const char* suffix : suffixes)
        if (fs::symlink_status(name + suffix, ec).type() == fs::file_type::regular) fs::remove(name + suffix, ec);
}

// Set-aside profiles beside path, newest first (their names end in the time they were set aside).
std::vector<std::string> setAsideProfiles(const fs::path& path) {
    std::vector<std::pair<std::string, std::string>> found;  // (time part, name)
    const std::string prefix = path.filename().string() + ".broken-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path.parent_path().empty() ? "." : path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || entry.symlink_status(ec).type() != fs::file_type::regular) continue;
        const std::string rest = name.substr(prefix.size());
        if (rest.find_first_not_of("0123456789-") != std::string::npos) continue;  // a companion file
        // Each number padded, so that 10 comes after 9.
        std::string order;
        size_t from = 0;
        for (int part = 0; part < 3; ++part) {
            const size_t to = std::min(rest.find('-', from), rest.size());
            const std::string number = from < rest.size() ? rest.substr(from, to - from) : "";
            order += std::string(20 - std::min<size_t>(20, number.size()), '0') + number + "-";
            from = to + 1;
        }
        found.emplace_back(order, entry.path().string());
    }
    std::sort(found.rbegin(), found.rend());
    std::vector<std::string> names;
    for (auto& [order, name] : found) names.push_back(std::move(name));
    return names;
}

void pruneSetAside(const fs::path& path, int keep) {
    const auto names = setAsideProfiles(path);
    std::string kept;
    for (size_t i = 0; i < names.size(); ++i) {
        if (static_cast<int>(i) < keep) {
            kept += (kept.empty() ? "" : ", ") + names[i];
        } else {
            removeProfile(names[i]);
            log::info("profile: removed the old set-aside profile " + names[i]);
        }
    }
    if (!kept.empty()) log::warn("profile: set-aside profiles kept: " + kept);
}

bool copyFiles(const fs::path& path, const std::string& to, std::string& error) {
    for (const char* suffix : {"", "-wal"}) {
        const std::string source = path.string() + suffix;
        std::error_code ec;
        if (!fs::exists(source, ec)) continue;
        fs::copy_file(source, to + suffix, ec);
        if (ec) {
            error = "could not copy " + source + ": " + ec.message();
            return false;
        }
    }
    return true;
}

struct SideSeal {
    bool present = false;
    SqliteProfileStore::Seal seal;
};

constexpr char sideMagic[8] = {'v', 'e', 'l', 'u', 'n', 's', 'l', '1'};

SideSeal readSideSeal(const fs::path& path) {
    SideSeal side;
    const int fd = ::open((path.string() + "-seal").c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return side;
    unsigned char bytes[24];
    if (::pread(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes) &&
        std::memcmp(bytes, sideMagic, 8) == 0) {
        std::memcpy(&side.seal.commits, bytes + 8, 8);
        std::memcpy(&side.seal.sum, bytes + 16, 8);
        side.present = true;
    }
    ::close(fd);
    return side;
}

// What is wrong with a loaded profile's checksum, or empty when it holds.
std::string sealProblem(const fs::path& path, const Loaded& loaded) {
    const std::uint64_t sum = sumOf(loaded.entries);
    if (loaded.sealed && loaded.seal.sum != sum) return "its rows do not match their checksum";
    const SideSeal side = readSideSeal(path);
    if (!side.present) return {};
    const std::int64_t commits = loaded.sealed ? loaded.seal.commits : 0;
    if (side.seal.commits > commits) {
        return "the journal lost " + std::to_string(side.seal.commits - commits) + " committed changes";
    }
    if (side.seal.commits == commits && loaded.sealed && side.seal.sum != loaded.seal.sum) {
        return "its checksum does not match the one kept beside it";
    }
    return {};
}

}  // namespace

void SqliteProfileStore::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqliteProfileStore::Closer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteProfileStore::SqliteProfileStore(fs::path path, Options options)
    : path_(std::move(path)), options_(std::move(options)) {}

SqliteProfileStore::~SqliteProfileStore() {
    const size_t unsaved = unsavedKeys();
    if (unsaved > 0 && path_ != inMemory) {
        log::warn("profile: closing " + path_.string() + " with " + std::to_string(unsaved) + " unsaved keys");
    }
    if (sideSeal_ >= 0) ::close(sideSeal_);
    // The file is closed before the lock goes, so the next launch never meets this one's connection.
    upsert_.reset();
    sealUpdate_.reset();
    db_.reset();
    if (lock_ >= 0) ::close(lock_);
}

void SqliteProfileStore::attach(Db db, Entries entries, Seal seal) {
    db_ = std::move(db);
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    Statement statement;
    if (prepare(db_.get(), upsertSql, statement)) log::error("profile: cannot prepare the writes");
    upsert_ = std::move(statement);
    if (prepare(db_.get(), sealUpdateSql, statement)) log::error("profile: cannot prepare the seal");
    sealUpdate_ = std::move(statement);
    rowSums_.clear();
    for (const auto& [key, value] : entries) rowSums_.emplace(key, rowSum(key, value));
    seal_ = seal;
    if (sideSeal_ < 0) sideSeal_ = ::open((path_.string() + "-seal").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    entries_ = std::move(entries);
    writeSideSeal();
}

void SqliteProfileStore::writeSideSeal() {
    if (sideSeal_ < 0) return;
    unsigned char bytes[24];
    std::memcpy(bytes, sideMagic, 8);
    std::memcpy(bytes + 8, &seal_.commits, 8);
    std::memcpy(bytes + 16, &seal_.sum, 8);
    // Not synced: it only has to survive the process, and after a commit it is never ahead of the file.
    if (::pwrite(sideSeal_, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        ::close(sideSeal_);
        sideSeal_ = -1;
    }
}

namespace {

// A loaded profile made ready to write: the seal table added to an old profile, or renewed after a
// mismatch (once the files as found are copied). Fills in the damage report.
std::optional<Problem> settle(const fs::path& path, Loaded& loaded, SqliteProfileStore::Opened& opened) {
    const std::string problem = sealProblem(path, loaded);
    sqlite3* db = loaded.db.get();
    if (!problem.empty()) {
        const std::string copy = freeName(path, ".damaged-");
        std::string error;
        if (copyFiles(path, copy, error)) opened.damageCopy = copy;
        opened.damage = problem;
        log::error("profile: " + path.string() + " is damaged (" + problem + "); " +
                   (error.empty() ? "a copy of the files as found is kept as " + copy : error) +
                   "; the game goes on with what could be read");
    }
    if (loaded.fresh) {
        if (auto p = execute(db, createSchema)) return p;
        loaded.fresh = false;
        loaded.sealed = problem.empty() && !readSideSeal(path).present;
    }
    if (loaded.sealed && problem.empty()) return std::nullopt;
    const std::int64_t commits = std::max(loaded.seal.commits, readSideSeal(path).seal.commits) + 1;
    loaded.seal = {commits, sumOf(loaded.entries)};
    if (auto p = execute(db, "BEGIN IMMEDIATE")) return p;
    if (auto p = execute(db, createSeal)) return p;
    Statement update;
    if (auto p = prepare(db, sealUpdateSql, update)) return p;
    sqlite3_bind_int64(update.get(), 1, loaded.seal.commits);
    sqlite3_bind_int64(update.get(), 2, static_cast<sqlite3_int64>(loaded.seal.sum));
    const int rc = sqlite3_step(update.get());
    if (rc != SQLITE_DONE) {
        Problem p = failure(db, rc, "writing the seal");
        execute(db, "ROLLBACK");
        return p;
    }
    update.reset();
    if (auto p = execute(db, "COMMIT")) return p;
    loaded.sealed = true;
    return std::nullopt;
}

}  // namespace

namespace {

const char* typeName(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    case fs::file_type::fifo: return "a pipe";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::not_found: return "nothing";
    default: return "not a regular file";
    }
}

// The file the profile is kept in: the path itself, or the regular file a link at it leads to (a
// profile kept in a synced folder), so that its journal and seal sit beside the real file. Empty, with
// why set, when what is there cannot be a profile.
fs::path profileFile(const fs::path& path, std::string& why) {
    std::error_code ec;
    const auto type = fs::symlink_status(path, ec).type();
    if (ec && type != fs::file_type::not_found) {
        why = ec.message();
        return {};
    }
    if (type == fs::file_type::not_found || type == fs::file_type::regular) return path;
    if (type != fs::file_type::symlink) {
        why = std::string("it is ") + typeName(type) + ", not a regular file";
        return {};
    }
    const auto target = fs::status(path, ec).type();
    if (target != fs::file_type::regular) {
        why = std::string("it is a link to ") + typeName(target) + ", not to a regular file";
        return {};
    }
    fs::path real = fs::canonical(path, ec);
    if (ec) {
        why = "its link cannot be followed: " + ec.message();
        return {};
    }
    return real;
}

// A file that is neither a SQLite database (nor empty, as a new one is) nor sealed by the store is
// someone else's: a document given as the profile by mistake.
bool plainlyNotAProfile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    char head[16] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    if (n <= 0) return false;
    return (n < 16 || std::memcmp(head, "SQLite format 3", 16) != 0) && !readSideSeal(path).present;
}

enum class Lock { Taken, HeldElsewhere, Unavailable };

// One writer per profile: an exclusive lock on a small file beside it, held while the store lives
// (the kernel lets go when the process ends, however it ends). SQLite's own locks last one transaction.
Lock takeLock(const fs::path& file, int& fd, std::chrono::milliseconds wait = {}, int* why = nullptr) {
    if (fd >= 0) return Lock::Taken;
    const int opened = ::open((file.string() + "-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (opened < 0) {
        if (why) *why = errno;
        return Lock::Unavailable;
    }
    const auto until = std::chrono::steady_clock::now() + wait;
    while (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK && std::chrono::steady_clock::now() < until) {
            ::usleep(20'000);
            continue;
        }
        const bool held = error == EWOULDBLOCK;
        if (why) *why = error;
        ::close(opened);
        return held ? Lock::HeldElsewhere : Lock::Unavailable;
    }
    fd = opened;
    return Lock::Taken;
}

}  // namespace

SqliteProfileStore::Opened SqliteProfileStore::open(const fs::path& asked, const Options& options) {
    Opened opened;
    auto store = [&](fs::path where) {
        return std::unique_ptr<SqliteProfileStore>(new SqliteProfileStore(std::move(where), options));
    };
    if (asked.empty() || asked == inMemory) {
        if (asked.empty()) log::error("profile: no place to keep the profile; this session's progress will not be saved");
        opened.store = store(inMemory);
        return opened;
    }
    const fs::path path = profileFile(asked, opened.refused);
    if (path.empty()) {
        opened.refused = asked.string() + ": " + opened.refused;
        log::error("profile: refusing " + opened.refused + "; nothing there was touched");
        return opened;
    }
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        log::error("profile: cannot create " + path.parent_path().string() + " (" + ec.message() +
                   "); this session's progress will not be saved");
        opened.store = store(inMemory);
        return opened;
    }
    const auto nothingOfThePlayers = options.holdsNothingOfThePlayers
                                         ? options.holdsNothingOfThePlayers
                                         : std::function<bool(const Entries&)>(
                                               [](const Entries& e) { return e.empty(); });

    int lock = -1;
    int lockError = 0;
    if (options.onlyOwnFiles && plainlyNotAProfile(path)) {
        opened.refused = asked.string() + ": it is no profile of this game";
        log::error("profile: refusing " + opened.refused + "; nothing there was touched");
        return opened;
    }
    const bool lockWasThere = fs::symlink_status(path.string() + "-lock", ec).type() != fs::file_type::not_found;
    const Lock locked = takeLock(path, lock, options.lockWait, &lockError);
    if (locked == Lock::HeldElsewhere) {
        opened.heldElsewhere = true;
        log::error("profile: " + path.string() + " is held by another copy of the game that is open now; "
                   "this one does not touch it");
        return opened;
    }
    if (locked == Lock::Unavailable) {
        log::warn("profile: cannot lock " + path.string() + "-lock (" + std::strerror(lockError) +
                  "); the lock is taken again before the first write");
    }
    auto made = store(path);
    made->lock_ = lock;

    Loaded loaded;
    // Without the lock nothing is written; a folder that refuses the lock file refuses the journal too.
    std::optional<Problem> problem =
        locked == Lock::Taken
            ? load(path.string(), loaded)
            : std::optional<Problem>(Problem{false, std::string("no lock: ") + std::strerror(lockError),
                                             lockError == EROFS || lockError == EACCES || lockError == EPERM});
    if (problem && problem->damaged && options.onlyOwnFiles && !readSideSeal(path).present) {
        // A database the store never sealed: another program's, not the game's to move.
        opened.refused = asked.string() + ": it is no profile of this game (" + problem->reason + ")";
        log::error("profile: refusing " + opened.refused + "; nothing there was touched");
        loaded = {};
        made.reset();
        if (!lockWasThere) fs::remove(path.string() + "-lock", ec);
        return opened;
    }
    if (problem && problem->damaged) {
        loaded = {};  // the file must be closed before it is moved
        std::string error;
        const std::string aside = freeName(path, ".broken-");
        if (!moveProfile(path, aside, error)) {
            problem->damaged = false;
            problem->reason += "; " + error;
        } else {
            opened.setAsideAs = aside;
            log::warn("profile: " + path.string() + " is unusable (" + problem->reason + "); set aside as " +
                      aside + ", starting a fresh profile");
            pruneSetAside(path, options.keepSetAside);
            problem = load(path.string(), loaded);
        }
    }
    if (!problem && nothingOfThePlayers(loaded.entries)) {
        // A set-aside profile that opens cleanly is worth more than a fresh one.
        for (const std::string& candidate : setAsideProfiles(path)) {
            Loaded trial;
            if (load(candidate, trial) || !sealProblem(candidate, trial).empty() || trial.fresh) continue;
            trial = {};
            loaded = {};
            removeProfile(path.string());
            std::string error;
            if (!moveProfile(candidate, path.string(), error)) {
                log::error("profile: could not restore " + candidate + ": " + error);
            } else {
                opened.restoredFrom = candidate;
                log::warn("profile: restored the set-aside profile " + candidate + " to " + path.string());
            }
            problem = load(path.string(), loaded);
            break;
        }
    }
    if (!problem) problem = settle(path, loaded, opened);
    if (!problem) {
        opened.badRows = std::move(loaded.badRows);
        for (const auto& [key, why] : opened.badRows)
            log::warn("profile: the row " + key + " holds " + why + "; it is read as absent");
        log::info("profile: opened " + path.string() + " (" + std::to_string(loaded.entries.size()) + " keys)");
        made->attach(std::move(loaded.db), std::move(loaded.entries), loaded.seal);
        opened.store = std::move(made);
        return opened;
    }
    loaded = {};
    made->waitingForFile_ = true;
    made->readOnly_ = problem->readOnly;
    made->copied_ = readCopy(path, made->copiedFrom_);
    if (!made->copied_ && made->lock_ >= 0) {
        // Short of file handles the lock may hold the last one: the copy is worth more now, and the
        // lock is taken again before anything is written.
        ::close(made->lock_);
        made->lock_ = -1;
        made->copied_ = readCopy(path, made->copiedFrom_);
    }
    if (made->copied_) made->entries_ = made->copiedFrom_;
    made->nextTry_ = std::chrono::steady_clock::now() + options.retryEvery;
    log::error("profile: cannot open " + path.string() + " (" + problem->reason +
               "); the file is left as it is and the session runs on " +
               (made->copied_ ? "a copy of it" : "first-run values") +
               " in memory; its progress will be saved once the file opens");
    opened.store = std::move(made);
    return opened;
}

bool SqliteProfileStore::retryOpen() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextTry_) return false;
    nextTry_ = now + options_.retryEvery;
    const Lock locked = takeLock(path_, lock_);
    // Another copy opened the profile meanwhile: this session's changes never go behind its back.
    if (locked != Lock::Taken) return false;
    Loaded loaded;
    Opened report;
    std::optional<Problem> problem = load(path_.string(), loaded);
    if (!problem) problem = settle(path_, loaded, report);
    if (problem) {
        readOnly_ = problem->readOnly;
        return false;
    }
    readOnly_ = false;
    waitingForFile_ = false;
    if (copied_ && loaded.entries == copiedFrom_) {
        // The session's frames go on top of the file they were copied from, in order.
        Entries session = std::move(entries_);
        attach(std::move(loaded.db), std::move(loaded.entries), loaded.seal);
        entries_ = std::move(session);
        log::warn("profile: " + path_.string() + " opened at last; saving this session's " +
                  std::to_string(unsavedKeys()) + " changed keys");
    } else {
        // What the session showed was not the file: the file's profile wins, and nothing of it is lost.
        log::warn("profile: " + path_.string() + " opened at last; it differs from what this session ran on, so " +
                  std::to_string(unsavedKeys()) + " changed keys of this session are dropped");
        unsaved_.clear();
        pending_.clear();
        attach(std::move(loaded.db), std::move(loaded.entries), loaded.seal);
    }
    copiedFrom_.clear();
    return true;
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

bool SqliteProfileStore::hasPending() const { return !pending_.empty() || !unsaved_.empty(); }

std::size_t SqliteProfileStore::unsavedKeys() const {
    std::set<std::string_view> keys(pending_.begin(), pending_.end());
    for (const Frame& frame : unsaved_)
        for (const auto& [key, value] : frame) keys.insert(key);
    return keys.size();
}

ProfileHealth SqliteProfileStore::health() const {
    if (path_ == inMemory) return ProfileHealth::InMemory;
    if (waitingForFile_) return readOnly_ ? ProfileHealth::ReadOnly : ProfileHealth::InMemory;
    if (!failing_) return ProfileHealth::Saved;
    return readOnly_ ? ProfileHealth::ReadOnly : ProfileHealth::Unsaved;
}

std::vector<std::pair<std::string, ProfileStore::Value>> SqliteProfileStore::all() const {
    return {entries_.begin(), entries_.end()};
}

SqliteProfileStore::Frame SqliteProfileStore::takeFrame() {
    Frame frame;
    frame.reserve(pending_.size());
    for (const std::string& key : pending_) frame.emplace_back(key, entries_.find(key)->second);
    pending_.clear();
    return frame;
}

bool SqliteProfileStore::commit() {
    if (!hasPending()) return true;
    if (path_ == inMemory) {
        pending_.clear();
        return true;
    }
    if (!pending_.empty()) unsaved_.push_back(takeFrame());
    // A long outage would keep every frame; two neighbours saved together are still each whole.
    constexpr size_t mostFrames = 64;
    while (unsaved_.size() > mostFrames) {
        Frame& second = unsaved_[1];
        for (auto& older : unsaved_[0]) {
            const std::string& key = older.first;
            if (std::none_of(second.begin(), second.end(), [&](const auto& kv) { return kv.first == key; }))
                second.push_back(std::move(older));
        }
        unsaved_.pop_front();
    }
    if (waitingForFile_ && !retryOpen()) return false;
    std::string error;
    if (!flush(error)) {
        ++failedCommits_;
        readOnly_ = isReadOnly(lastFailure_);
        // Once per run of failures: a full disk would otherwise log every frame.
        if (!failing_) {
            log::error("profile: could not save " + std::to_string(unsavedKeys()) + " changed keys to " +
                       path_.string() + " (" + error +
                       "); the file keeps its last saved state and the changes stay pending");
        }
        failing_ = true;
        return false;
    }
    if (failing_) {
        log::warn("profile: saved again after " + std::to_string(failedCommits_) + " failed attempts");
        failing_ = false;
        failedCommits_ = 0;
    }
    readOnly_ = false;
    return true;
}

bool SqliteProfileStore::flush(std::string& error) {
    bool checkpointed = false;
    while (!unsaved_.empty()) {
        if (!writeFrame(unsaved_.front(), error)) {
            // The journal only shrinks at a checkpoint; on a nearly full disk that makes the room.
            if (checkpointed) return false;
            checkpointed = true;
            sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            continue;
        }
        unsaved_.pop_front();
    }
    return true;
}

bool SqliteProfileStore::writeFrame(const Frame& frame, std::string& error) {
    sqlite3* db = db_.get();
    auto fail = [&](std::string why) {
        error = std::move(why);
        lastFailure_ = sqlite3_extended_errcode(db);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (!upsert_ || !sealUpdate_) return fail("the profile's statements could not be prepared");
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("begin: " + describe(db, rc));
    sqlite3_stmt* upsert = upsert_.get();
    std::uint64_t sum = seal_.sum;
    std::vector<std::pair<std::string_view, std::uint64_t>> sums;
    sums.reserve(frame.size());
    for (const auto& [key, value] : frame) {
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
        if (auto old = rowSums_.find(key); old != rowSums_.end()) sum -= old->second;
        sums.emplace_back(key, rowSum(key, value));
        sum += sums.back().second;
    }
    sqlite3_stmt* seal = sealUpdate_.get();
    sqlite3_bind_int64(seal, 1, seal_.commits + 1);
    sqlite3_bind_int64(seal, 2, static_cast<sqlite3_int64>(sum));
    rc = sqlite3_step(seal);
    sqlite3_reset(seal);
    if (rc != SQLITE_DONE) return fail("seal: " + describe(db, rc));
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("commit: " + describe(db, rc));
    for (const auto& [key, rowSumValue] : sums) {
        auto it = rowSums_.find(key);
        if (it == rowSums_.end()) rowSums_.emplace(std::string(key), rowSumValue);
        else it->second = rowSumValue;
    }
    seal_ = {seal_.commits + 1, sum};
    writeSideSeal();
    return true;
}

}  // namespace velun
