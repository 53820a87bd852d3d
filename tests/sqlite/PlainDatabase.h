#pragma once
#include <string>
#include <vector>

namespace velun::test {

// A plain SQLite connection to a file, to look at a profile from outside the store. Throws on errors.
using Rows = std::vector<std::vector<std::string>>;
Rows query(const std::string& path, const std::string& sql);
void execute(const std::string& path, const std::string& sql);
// The rows of PRAGMA integrity_check joined by new lines: "ok" for a sound file.
std::string integrityCheck(const std::string& path);

}  // namespace velun::test
