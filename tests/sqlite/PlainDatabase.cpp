#include "tests/sqlite/PlainDatabase.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace velun::test {
namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

std::unique_ptr<sqlite3, Closer> connect(const std::string& path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot open " + path + ": " + sqlite3_errstr(rc));
    sqlite3_busy_timeout(raw, 2000);
    return db;
}

int collect(void* rows, int columns, char** values, char**) {
    auto& out = *static_cast<Rows*>(rows);
    out.emplace_back();
    for (int i = 0; i < columns; ++i) out.back().emplace_back(values[i] ? values[i] : "");
    return 0;
}

}  // namespace

Rows query(const std::string& path, const std::string& sql) {
    auto db = connect(path);
    Rows rows;
    char* message = nullptr;
    if (sqlite3_exec(db.get(), sql.c_str(), collect, &rows, &message) != SQLITE_OK) {
        const std::string what = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(sql + " on " + path + ": " + what);
    }
    return rows;
}

void execute(const std::string& path, const std::string& sql) { query(path, sql); }

std::string integrityCheck(const std::string& path) {
    std::string joined;
    for (const auto& row : query(path, "PRAGMA integrity_check")) {
        if (!joined.empty()) joined += '\n';
        joined += row.at(0);
    }
    return joined;
}

}  // namespace velun::test
