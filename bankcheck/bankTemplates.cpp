#include "bankcheck/bankTemplates.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <unordered_map>

#include "bankcheck/bankText.h"

namespace velun {

namespace {

// Question and function words, in their normalised forms: a frame of these alone says nothing.
constexpr std::array kFunctionWords = {
    "کدام", "کدامیک", "یک", "چه", "چند", "چندم", "چندمین", "کی", "کجا", "کجاست", "کیست", "چیست", "چگونه", "چرا",
    "است", "هست", "بود", "شد", "شده", "می", "شود", "میشود", "دارد", "در", "از", "به", "با", "بر", "برای", "که", "را",
    "و", "یا", "این", "آن", "هر", "تا", "ای", "ها", "های", "ی", "نام", "#",
};

bool isFunctionWord(const std::string& word) {
    static const std::set<std::string> words = [] {
        std::set<std::string> normal;
        for (const char* w : kFunctionWords) {
            normal.insert(w == std::string_view("#") ? "#" : compactText(w));
        }
        return normal;
    }();
    return words.contains(compactText(word)) || word == "#";
}

bool hasDigit(const std::string& word) {
    return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string joined(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) {
        text += (text.empty() ? "" : " ") + words[i];
    }
    return text;
}

// The frames of a question, by the words they keep. A bank has tens of thousands of them, so
// they are counted by hash and only the largest is written out.
enum class Blank { None, Start, End, Inside, Around };

struct FrameShape {
    Blank blank;
    size_t from, to;  // the kept words, or for Inside the blanked ones
};

struct Question {
    std::vector<std::string> words;
    std::vector<uint64_t> prefix;  // polynomial hashes of words[0, i)
    std::vector<uint64_t> power;
    std::vector<int> contentBefore;  // content words among words[0, i)

    uint64_t hashOf(size_t from, size_t to) const { return prefix[to] - prefix[from] * power[to - from]; }
    int contentIn(size_t from, size_t to) const { return contentBefore[to] - contentBefore[from]; }
};

constexpr uint64_t kBase = 1000003;

uint64_t mixed(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}

uint64_t frameKey(const Question& q, const FrameShape& f) {
    const size_t n = q.words.size();
    uint64_t kind = static_cast<uint64_t>(f.blank) + 1;
    switch (f.blank) {
    case Blank::Inside:
        return mixed(kind * 0x9E3779B97F4A7C15ULL ^ mixed(q.hashOf(0, f.from)) ^ mixed(q.hashOf(f.to, n) + 77));
    default:
        return mixed(kind * 0x9E3779B97F4A7C15ULL ^ mixed(q.hashOf(f.from, f.to)));
    }
}

std::string frameText(const Question& q, const FrameShape& f) {
    const size_t n = q.words.size();
    switch (f.blank) {
    case Blank::None:
        return joined(q.words, 0, n);
    case Blank::Start:
        return "_ " + joined(q.words, f.from, n);
    case Blank::End:
        return joined(q.words, 0, f.to) + " _";
    case Blank::Inside:
        return joined(q.words, 0, f.from) + " _ " + joined(q.words, f.to, n);
    case Blank::Around:
        return "_ " + joined(q.words, f.from, f.to) + " _";
    }
    return {};
}

size_t keptWords(const Question& q, const FrameShape& f) {
    return f.blank == Blank::Inside ? q.words.size() - (f.to - f.from) : f.to - f.from;
}

// Word ids of a bank, with whether each is a function word, found once per word.
struct WordIds {
    std::unordered_map<std::string, uint64_t> ids;
    std::vector<bool> function{false};
    uint64_t idOf(const std::string& word) {
        auto [at, added] = ids.try_emplace(word, ids.size() + 1);
        if (added) {
            function.push_back(isFunctionWord(word));
        }
        return at->second;
    }
};

Question prepared(std::string_view text, WordIds& ids) {
    Question q;
    q.words = normalisedWords(text);
    const size_t n = q.words.size();
    q.prefix.assign(n + 1, 0);
    q.power.assign(n + 1, 1);
    q.contentBefore.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        if (hasDigit(q.words[i])) {
            q.words[i].assign(1, '#');
        }
        uint64_t id = ids.idOf(q.words[i]);
        q.prefix[i + 1] = q.prefix[i] * kBase + id;
        q.power[i + 1] = q.power[i] * kBase;
        q.contentBefore[i + 1] = q.contentBefore[i] + (ids.function[id] ? 0 : 1);
    }
    return q;
}

// Every frame of a question (a frame may come up twice; the counting takes it once).
template <typename Visit>
void forEachFrame(const Question& q, Visit visit) {
    const size_t n = q.words.size();
    // A kept run needs a content word and two words, three between two blanks, or "_ در ایران _"
    // would gather half a geography bank.
    auto keep = [&](Blank blank, size_t from, size_t to) {
        size_t least = blank == Blank::None ? 1 : blank == Blank::Around ? 3 : 2;
        if (to - from >= least && q.contentIn(from, to) > 0) {
            visit(FrameShape{blank, from, to});
        }
    };
    // The numbers alone as blanks: the frame of "a times b" questions.
    if (std::find(q.words.begin(), q.words.end(), "#") != q.words.end()) {
        keep(Blank::None, 0, n);
    }
    for (size_t i = 1; i < n; ++i) {
        keep(Blank::Start, i, n);
        keep(Blank::End, 0, i);
    }
    for (size_t from = 1; from < n; ++from) {
        for (size_t to = from + 1; to < n; ++to) {
            keep(Blank::Around, from, to);
            if (n - (to - from) >= 2 && q.contentIn(0, from) + q.contentIn(to, n) > 0) {
                visit(FrameShape{Blank::Inside, from, to});
            }
        }
    }
}

}  // namespace

BankTemplate largestTemplate(const std::vector<BankQuestion>& questions) {
    struct Seen {
        uint64_t key;
        size_t question;
        FrameShape shape;
    };
    WordIds ids;
    std::vector<Question> prepared_;
    prepared_.reserve(questions.size());
    std::vector<Seen> seen;
    for (size_t k = 0; k < questions.size(); ++k) {
        prepared_.push_back(prepared(questions[k].text, ids));
        const Question& q = prepared_.back();
        forEachFrame(q, [&](const FrameShape& shape) { seen.push_back({frameKey(q, shape), k, shape}); });
    }
    std::sort(seen.begin(), seen.end(),
              [](const Seen& a, const Seen& b) { return a.key != b.key ? a.key < b.key : a.question < b.question; });
    // Runs of one key; in each, its distinct questions, the first of them the example.
    size_t bestStart = 0, bestEnd = 0, bestLines = 0, bestWords = 0;
    for (size_t start = 0; start < seen.size();) {
        size_t end = start, lines = 0;
        for (; end < seen.size() && seen[end].key == seen[start].key; ++end) {
            lines += end == start || seen[end].question != seen[end - 1].question ? 1 : 0;
        }
        size_t words = keptWords(prepared_[seen[start].question], seen[start].shape);
        bool better = lines > bestLines || (lines == bestLines && words > bestWords) ||
                      (lines == bestLines && words == bestWords && seen[start].question < seen[bestStart].question);
        if (lines >= 2 && better) {
            bestStart = start, bestEnd = end, bestLines = lines, bestWords = words;
        }
        start = end;
    }
    BankTemplate largest;
    if (bestLines == 0) {
        return largest;
    }
    largest.frame = frameText(prepared_[seen[bestStart].question], seen[bestStart].shape);
    for (size_t i = bestStart; i < bestEnd; ++i) {
        if (i == bestStart || seen[i].question != seen[i - 1].question) {
            largest.lines.push_back(questions[seen[i].question].line);
        }
    }
    return largest;
}

}  // namespace velun
