#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velun {

class Random;

// Draws a line index of a bank of `lines` lines that no recent key holds; -1 after 999 refusals.
// `held(c)` tells whether one of the recent-index keys holds c.
int drawQuestionIndex(int lines, Random& random, const std::function<bool(int)>& held);

// The question text as the slot shows it: every "." becomes the end of a line.
std::string questionTitle(std::string_view field);

}  // namespace velun
