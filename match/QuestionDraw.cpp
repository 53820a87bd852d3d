#include "match/QuestionDraw.h"

#include "match/bankLines.h"
#include "platform/Random.h"

namespace velun {

int drawQuestionIndex(int lines, Random& random, const std::function<bool(int)>& held) {
    if (lines <= 0) return -1;
    for (int attempt = 0; attempt < 999; ++attempt) {
        const int c = random.range(0, lines - 1);
        if (!held(c)) return c;
    }
    return -1;
}

std::string questionTitle(std::string_view field) {
    if (field.find('.') == std::string_view::npos) return std::string(field);
    std::string out;
    for (auto row : splitQuestionRows(field)) {
        out += row;
        out += '\n';
    }
    return out;
}

}  // namespace velun
