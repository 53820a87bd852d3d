/*
 * Makes a uniquely named directory on construction and deletes it with its contents on
 * destruction.
 */
#include "tests/sqlite/TempDir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace velun::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velun-sqlite-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error_code, a failed removal does not throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace velun::test
