#include "menu/ShopRules.h"

#include "platform/Utf8.h"

namespace velun {

int celebrationLevel(int price) {
    if (price <= 100) return 1;
    if (price <= 300) return 2;
    if (price <= 1000) return 3;
    return 0;
}

bool happinessLevel(int level, HappinessLevel& out) {
    switch (level) {
        case 1: out = {1.5f, 2.1f, 3, 4}; return true;
        case 2: out = {2.1f, 3.0f, 5, 6}; return true;
        case 3: out = {2.4f, 3.6f, 6, 8}; return true;
        default: return false;
    }
}

bool nicknameTakesMore(std::string_view typed) { return utf16Length(typed) <= kNicknameMax - 1; }

std::vector<std::string> typedCharacters(std::string_view utf8) {
    static const std::pair<std::string_view, std::string_view> same[] = {
        {"\u064A", "\u06CC"}, {"\u0649", "\u06CC"}, {"\u0643", "\u06A9"}, {"?", "\u061F"},
    };
    std::vector<std::string> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = utf8CharAt(utf8, i).size;
        std::string c(utf8.substr(i, n));
        i += n;
        if (c.size() == 1 && c[0] >= '0' && c[0] <= '9') {
            c = "\u06F0";
            c.back() = static_cast<char>(c.back() + (utf8[i - 1] - '0'));
        } else if (c.size() == 2 && static_cast<unsigned char>(c[0]) == 0xD9 && static_cast<unsigned char>(c[1]) >= 0xA0 &&
                   static_cast<unsigned char>(c[1]) <= 0xA9) {
            const int digit = static_cast<unsigned char>(c[1]) - 0xA0;  // U+0660..U+0669
            c = "\u06F0";
            c.back() = static_cast<char>(c.back() + digit);
        }
        for (auto& [from, to] : same)
            if (c == from) c = to;
        out.push_back(std::move(c));
    }
    return out;
}

Naming namingOutcome(std::string_view typed, std::string_view stored, int coins) {
    if (utf16Length(typed) <= 1) return Naming::TooShort;
    // "player" is the first-run name: a profile that has never chosen one names itself for free.
    if (stored == "player") return Naming::Free;
    return coins >= kRenamePrice ? Naming::Paid : Naming::NoMoney;
}

SkinButton skinButtonLook(bool owned, bool selected) {
    if (!owned) return SkinButton::Price;
    return selected ? SkinButton::Hidden : SkinButton::Choose;
}

Color skinDarkYellow() {
    const Color black{0, 0, 0, 1}, yellow{1, 0.922f, 0.016f, 1};
    return lerp(black, yellow, 0.21f);
}

}  // namespace velun
