#include "platform/headless/Script.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace velun {
namespace {

// The runner's own actions and the fields each may carry.
const std::map<std::string, std::vector<std::string>, std::less<>>& engineActions() {
    static const std::map<std::string, std::vector<std::string>, std::less<>> actions = {
        {"press", {"target", "x", "y"}},
        {"release", {"target", "x", "y"}},
        {"tap", {"target", "x", "y"}},
        {"network", {"value"}},
        {"http", {"url", "status", "body", "fail", "delay", "times"}},
        {"pause", {}},
        {"resume", {}},
        {"focus", {}},
        {"blur", {}},
        {"quit", {}},
        {"ad", {"placement", "event"}},
        {"dump", {"label"}},
        {"screenshot", {"file", "whole"}},
    };
    return actions;
}

// A field's text, or empty when it is absent or not a string (value() would throw on a number).
std::string text(const Json& f, const char* key) {
    const auto it = f.find(key);
    return it != f.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool check(const ScriptLine& line, std::string& what) {
    const Json& f = line.fields;
    const std::string& a = line.action;
    if (a == "press" || a == "release" || a == "tap") {
        const bool target = f.contains("target"), point = f.contains("x") || f.contains("y");
        if (target == point) return what = "give either \"target\" (a name or path) or \"x\" and \"y\"", false;
        if (target && !f["target"].is_string()) return what = "\"target\" must be a string", false;
        if (point && !(f.contains("x") && f.contains("y") && f["x"].is_number() && f["y"].is_number()))
            return what = "\"x\" and \"y\" must both be numbers", false;
    } else if (a == "network") {
        const std::string v = text(f, "value");
        if (v != "none" && v != "mobile" && v != "local") return what = "\"value\" must be none, mobile or local", false;
    } else if (a == "http") {
        if (!f.contains("url") || !f["url"].is_string() || f["url"].get<std::string>().empty())
            return what = "\"url\" (a pattern) is required", false;
        if (f.contains("status") && !f["status"].is_number_integer()) return what = "\"status\" must be an integer", false;
        if (f.contains("body") && !f["body"].is_string()) return what = "\"body\" must be a string", false;
        if (f.contains("fail") && !f["fail"].is_boolean()) return what = "\"fail\" must be true or false", false;
        if (f.contains("delay") && (!f["delay"].is_number() || f["delay"].get<double>() < 0))
            return what = "\"delay\" must be seconds", false;
        if (f.contains("times") && !f["times"].is_number_integer()) return what = "\"times\" must be an integer", false;
    } else if (a == "ad") {
        static const char* placements[] = {"banner", "interstitial", "rewarded"};
        static const char* events[] = {"loaded", "failedToLoad", "opened", "closed", "rewarded", "failedToShow"};
        const std::string p = text(f, "placement"), e = text(f, "event");
        if (std::none_of(std::begin(placements), std::end(placements), [&](const char* x) { return p == x; }))
            return what = "\"placement\" must be banner, interstitial or rewarded", false;
        if (std::none_of(std::begin(events), std::end(events), [&](const char* x) { return e == x; }))
            return what = "\"event\" must be one of loaded, failedToLoad, opened, closed, rewarded, failedToShow", false;
    } else if (a == "screenshot") {
        if (!f.contains("file") || !f["file"].is_string()) return what = "\"file\" is required", false;
        if (f.contains("whole") && !f["whole"].is_boolean()) return what = "\"whole\" must be true or false", false;
    }
    return true;
}

}  // namespace

bool parseScript(const std::string& text, const std::string& file, const Automation& game,
                 std::vector<ScriptLine>& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    double last = 0;
    auto fail = [&](const std::string& what) {
        error = file + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, raw)) {
        ++number;
        const auto first = raw.find_first_not_of(" \t\r");
        if (first == std::string::npos || raw.compare(first, 2, "//") == 0) continue;
        Json j;
        std::string jsonError;
        if (!parseJson(raw, j, jsonError)) {
            // One line of the file: its column is what locates the fault.
            if (const auto at = jsonError.find("line 1, "); at != std::string::npos) jsonError.erase(at, 8);
            return fail("not a JSON object (" + jsonError + ")");
        }
        if (!j.is_object()) return fail("not a JSON object");
        if (!j.contains("t") || !j["t"].is_number() || j["t"].get<double>() < 0)
            return fail("\"t\" (virtual seconds, 0 or more) is required");
        if (!j.contains("do") || !j["do"].is_string()) return fail("\"do\" (the action) is required");
        ScriptLine line;
        line.number = number;
        line.t = j["t"].get<double>();
        line.action = j["do"].get<std::string>();
        if (line.t < last) return fail("times must not go backwards");
        last = line.t;
        const std::vector<std::string>* allowed = nullptr;
        if (auto it = engineActions().find(line.action); it != engineActions().end()) allowed = &it->second;
        else allowed = game.actionFields(line.action);
        if (!allowed) return fail("unknown action '" + line.action + "'");
        line.fields = Json::object();
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "t" || it.key() == "do") continue;
            if (std::find(allowed->begin(), allowed->end(), it.key()) == allowed->end())
                return fail("action '" + line.action + "' takes no field '" + it.key() + "'");
            line.fields[it.key()] = it.value();
        }
        std::string what;
        if (!check(line, what)) return fail(what);
        out.push_back(std::move(line));
    }
    return true;
}

}  // namespace velun
