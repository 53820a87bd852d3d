#include "match/bankLines.h"

namespace velun {

namespace {

std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

std::vector<std::string_view> splitBankLines(std::string_view text) {
    return splitAt(text, '\n');
}

std::vector<std::string_view> splitQuestionLine(std::string_view line) {
    return splitAt(line, '-');
}

std::vector<std::string_view> splitQuestionRows(std::string_view question) {
    return splitAt(question, '.');
}

}  // namespace velun
