/*
 * Reduces texts to a canonical form, so that different spellings of one question or answer compare
 * equal as plain strings, and sorts answers into numbers, words or a mix. One table, foldedLetter,
 * decides what a code point becomes on its own. normalised runs a text through it in a single pass
 * and adds the rules that depend on a letter's neighbours; the public text functions are thin
 * layers over that pass. answerKind uses the table directly and judges word by word. No state is
 * shared, so calls may come in any order.
 */
#include "bankcheck/bankText.h"

#include "platform/Utf8.h"

namespace velun {

namespace {

// The letter a compared text keeps for c: 0 drops it, ' ' makes it a word break.
char32_t foldedLetter(char32_t c) {
    switch (c) {
    case 0x064A:  // Arabic yeh
    case 0x0649:  // alef maksura
    case 0x0626:  // yeh with hamza
        return 0x06CC;
    case 0x0643:  // Arabic kaf
        return 0x06A9;
    case 0x0629:  // teh marbuta
    case 0x06C0:  // heh with yeh above
        return 0x0647;
    case 0x0622:
    case 0x0623:
    case 0x0625:
    case 0x0671:
        return 0x0627;
    case 0x0624:
        return 0x0648;
    case 0x0640:  // tatweel
    case 0x200D:
    case 0x200E:
    case 0x200F:
    case 0xFEFF:
        return 0;
    case 0x200C:
    case 0x00A0:
        return ' ';
    default:
        break;
    }
    // Vowel marks vanish without breaking the word, so a vowelled spelling equals the bare one.
    if ((c >= 0x064B && c <= 0x065F) || c == 0x0670) {
        return 0;
    }
    if (c >= 0x06F0 && c <= 0x06F9) {
        return '0' + (c - 0x06F0);
    }
    if (c >= 0x0660 && c <= 0x0669) {
        return '0' + (c - 0x0660);
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 'a';
    }
    // ASCII punctuation breaks a word here; normalised overrides this for number marks, which need
    // their neighbours to be judged.
    if (c < 0x80 && !(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9')) {
        return ' ';
    }
    // Arabic punctuation: comma, semicolon, question mark, guillemets, decimal and thousands marks.
    if (c == 0x060C || c == 0x061B || c == 0x061F || c == 0x00AB || c == 0x00BB || c == 0x066B || c == 0x066C ||
        c == 0x2026 || (c >= 0x2010 && c <= 0x2015)) {
        return ' ';
    }
    return c;
}

}  // namespace

// The ranges leave out both sets of Arabic-script digits and the full stop U+06D4, so no digit
// counts as a letter; answerKind relies on that.
bool isArabicScriptLetter(char32_t c) {
    return (c >= 0x0621 && c <= 0x064A) || (c >= 0x0671 && c <= 0x06D3) || c == 0x06D5 ||
           (c >= 0x06FA && c <= 0x06FC) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

// U+00D7 and U+00F7 lie inside the accented range but are the multiplication and division signs.
bool isLatinLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

bool isAnyDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 0x06F0 && c <= 0x06F9) || (c >= 0x0660 && c <= 0x0669);
}

namespace {

// One pass with one letter of look-ahead; spaces between words kept or left out.
std::string normalised(std::string_view text, bool spaces) {
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    char32_t before = 0;
    size_t pos = 0, start = 0, afterStart = 0;
    // Leaves afterStart at the first byte of the code point returned and pos just past it. At the
    // end of the text it returns 0, which stops the loop below.
    auto next = [&]() -> char32_t {
        while (pos < text.size()) {
            afterStart = pos;
            const Utf8Char c = utf8CharAt(text, pos);
            pos += c.size;
            if (c.valid) return c.value;  // an ill-formed part is dropped
        }
        afterStart = pos;
        return 0;
    };
    char32_t c = next();
    start = afterStart;
    while (c != 0) {
        // Read before the look-ahead moves pos: this is where the bytes of c itself end.
        size_t end = pos;
        char32_t after = next();
        char32_t folded = foldedLetter(c);
        // Number marks stay: "3/4" is not "34", nor "1.5" "15".
        bool betweenDigits = isAnyDigit(before) && isAnyDigit(after);
        // These marks stay wherever they occur, while a dot or comma needs a digit directly on
        // both sides: "1.5" keeps its dot, the one in "end." becomes a space.
        if (c == '/' || c == '%' || c == '+' || c == '=' || c == 0xD7 || c == 0xF7) {
            folded = c;
        } else if (betweenDigits && (c == '.' || c == 0x066B)) {
            folded = '.';
        } else if (betweenDigits && (c == ',' || c == 0x066C)) {
            folded = ',';
        }
        const char32_t letter = c;
        const size_t letterStart = start;
        before = c;
        c = after;
        start = afterStart;
        if (folded == 0) {
            continue;
        }
        if (folded == ' ') {
            // A space is held back until another letter is kept, so runs collapse and none lands
            // at either end.
            pendingSpace = spaces && !out.empty();
            continue;
        }
        if (pendingSpace) {
            out += ' ';
            pendingSpace = false;
        }
        if (folded == letter) {
            out.append(text.substr(letterStart, end - letterStart));
        } else {
            appendUtf8(out, folded);
        }
    }
    return out;
}

}  // namespace

std::string normalisedText(std::string_view text) {
    return normalised(text, true);
}

std::string compactText(std::string_view text) {
    return normalised(text, false);
}

std::vector<std::string> normalisedWords(std::string_view text) {
    std::vector<std::string> words;
    std::string normal = normalisedText(text);
    size_t start = 0;
    while (start < normal.size()) {
        size_t end = normal.find(' ', start);
        if (end == std::string::npos) {
            end = normal.size();
        }
        words.push_back(normal.substr(start, end - start));
        // normalisedText leaves single spaces and none at the ends, so no empty word arises. After
        // the last word start passes the size and the loop ends.
        start = end + 1;
    }
    return words;
}

// A word is judged when it ends: "12kg" counts as letters, "قرن 19" gives letters and digits,
// hence Mixed. An answer with neither, such as an empty one, is a Word.
AnswerKind answerKind(std::string_view answer) {
    bool digits = false, letters = false;
    // By words: a Latin word with digits (H2O, B12) is a symbol, no number.
    bool latin = false, persian = false, number = false;
    auto endWord = [&] {
        letters = letters || latin || persian;
        digits = digits || (number && !latin);
        latin = persian = number = false;
    };
    size_t pos = 0;
    while (pos < answer.size()) {
        char32_t letter = foldedLetter(nextCodePoint(answer, pos));
        if (letter == ' ') {
            endWord();
        }
        latin = latin || isLatinLetter(letter);
        persian = persian || isArabicScriptLetter(letter);
        number = number || isAnyDigit(letter);
    }
    // The last word has no break after it, so it is closed here.
    endWord();
    return digits && letters ? AnswerKind::Mixed : digits ? AnswerKind::Number : AnswerKind::Word;
}

const char* kindName(AnswerKind kind, bool plural) {
    switch (kind) {
    case AnswerKind::Number:
        return plural ? "numbers" : "a number";
    case AnswerKind::Word:
        return plural ? "words" : "a word";
    case AnswerKind::Mixed:
        return plural ? "words with numbers" : "words with a number";
    }
    return "";
}

}  // namespace velun
