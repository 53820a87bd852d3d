#pragma once
#include <string>
#include <vector>

#include "platform/Automation.h"
#include "platform/Json.h"

namespace velun {

// One line of a headless script: {"t": seconds, "do": action, ...}.
struct ScriptLine {
    int number = 0;  // 1-based line in the file
    double t = 0;
    std::string action;
    Json fields;
};

// Reads a JSON-lines script; any bad line stops it with "FILE:LINE: what is wrong".
// Blank lines and lines starting with "//" are skipped.
bool parseScript(const std::string& text, const std::string& file, const Automation& game,
                 std::vector<ScriptLine>& out, std::string& error);

}  // namespace velun
