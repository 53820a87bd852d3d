#include <gtest/gtest.h>

#include "platform/headless/Script.h"

namespace velun {
namespace {

TEST(ScriptTest, GoodLinesParseWithTheirFieldsAndCommentsAndBlankLinesAreSkipped) {
    Automation game;
    game.addAction("answer", {"index"}, [](const Json&, std::string&) { return true; });
    const std::string text =
        "// a comment\n"
        "{\"t\": 0.5, \"do\": \"tap\", \"target\": \"ui/ok\"}\n"
        "\n"
        "{\"t\": 1, \"do\": \"tap\", \"x\": 1.5, \"y\": -2}\n"
        "{\"t\": 2, \"do\": \"answer\", \"index\": 3}\n"
        "{\"t\": 2, \"do\": \"http\", \"url\": \"time\", \"fail\": true}\n"
        "{\"t\": 3, \"do\": \"ad\", \"placement\": \"rewarded\", \"event\": \"closed\"}\n"
        "{\"t\": 4, \"do\": \"dump\"}\n";
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(parseScript(text, "s.jsonl", game, lines, error)) << error;
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].number, 2);
    EXPECT_EQ(lines[2].action, "answer");
    EXPECT_EQ(lines[2].fields["index"], 3);
    EXPECT_DOUBLE_EQ(lines[3].t, 2);
}

TEST(ScriptTest, BadLinesAreRefusedWithTheirLineNumberAndReason) {
    Automation game;
    game.addAction("answer", {"index"}, [](const Json&, std::string&) { return true; });
    const struct {
        const char* line;
        const char* what;
    } cases[] = {
        {"not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"do": "tap", "target": "a"})", "\"t\""},
        {R"({"t": -1, "do": "tap", "target": "a"})", "\"t\""},
        {R"({"t": 1})", "\"do\""},
        {R"({"t": 1, "do": "fly"})", "unknown action 'fly'"},
        {R"({"t": 1, "do": "tap"})", "either \"target\""},
        {R"({"t": 1, "do": "tap", "target": "a", "x": 1, "y": 2})", "either \"target\""},
        {R"({"t": 1, "do": "tap", "x": 1})", "both be numbers"},
        {R"({"t": 1, "do": "tap", "target": "a", "force": 3})", "takes no field 'force'"},
        {R"({"t": 1, "do": "network", "value": "wifi"})", "none, mobile or local"},
        {R"({"t": 1, "do": "http", "status": 200})", "\"url\""},
        {R"({"t": 1, "do": "http", "url": "x", "delay": -2})", "\"delay\""},
        {R"({"t": 1, "do": "ad", "placement": "popup", "event": "closed"})", "\"placement\""},
        {R"({"t": 1, "do": "answer", "index": 1, "skill": 2})", "takes no field 'skill'"},
        // Numbers where names belong: refused, not thrown.
        {R"({"t": 1, "do": "ad", "placement": "rewarded", "event": 2})", "\"event\""},
        {R"({"t": 1, "do": "ad", "placement": 7, "event": "closed"})", "\"placement\""},
        {R"({"t": 1, "do": "network", "value": 5})", "none, mobile or local"},
        {R"({"t": 1, "do": "screenshot", "file": "a.png", "whole": "yes"})", "\"whole\""},
        {R"({"t": 1E400, "do": "dump"})", "number overflow"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptLine> lines;
        std::string error;
        const std::string text = std::string("{\"t\": 0, \"do\": \"dump\"}\n") + c.line + "\n";
        EXPECT_FALSE(parseScript(text, "s.jsonl", game, lines, error)) << c.line;
        EXPECT_NE(error.find("s.jsonl:2: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << c.line << " -> " << error;
    }
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(parseScript("{\"t\": 2, \"do\": \"dump\"}\n{\"t\": 1, \"do\": \"dump\"}\n", "s", game, lines, error));
    EXPECT_NE(error.find("backwards"), std::string::npos);
}

}  // namespace
}  // namespace velun
