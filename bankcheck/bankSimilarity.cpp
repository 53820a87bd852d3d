/*
 * Scores how alike texts are by the three-letter pieces of their words: the shared pieces over all
 * distinct pieces of both. similarPairs avoids comparing every text with every other: an index of
 * each text's rarest pieces proposes candidates, and jaccard then gives their exact score.
 */
#include "bankcheck/bankSimilarity.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "bankcheck/bankText.h"
#include "platform/Utf8.h"

namespace velun {

namespace {

using Tokens = std::vector<int>;

// Numbers trigrams from 0 in order of first sight, so ids can index a vector. Only sets made by
// the same object can be compared.
class TrigramIds {
public:
    // The sorted distinct trigram ids of a text.
    Tokens of(std::string_view text) {
        Tokens tokens;
        for (const std::string& word : normalisedWords(text)) {
            // The spaces mark the word's ends: "cat" gives " ca", "cat" and "at ", and a
            // one-letter word still gives one trigram.
            std::vector<std::string> letters{" "};
            size_t pos = 0;
            while (pos < word.size()) {
                const size_t size = utf8CharAt(word, pos).size;
                letters.push_back(word.substr(pos, size));
                pos += size;
            }
            letters.push_back(" ");
            for (size_t i = 0; i + 2 < letters.size(); ++i) {
                tokens.push_back(id(letters[i] + letters[i + 1] + letters[i + 2]));
            }
        }
        std::sort(tokens.begin(), tokens.end());
        tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
        return tokens;
    }
    size_t size() const { return ids_.size(); }

private:
    int id(const std::string& trigram) {
        return ids_.try_emplace(trigram, static_cast<int>(ids_.size())).first->second;
    }
    std::unordered_map<std::string, int> ids_;
};

double jaccard(const Tokens& a, const Tokens& b) {
    if (a.empty() && b.empty()) {
        return 1;
    }
    size_t shared = 0, i = 0, j = 0;
    // Walks both sorted lists once: {1, 2, 3} and {2, 3, 4} share 2 of 4 ids, which gives 0.5.
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j]) {
            ++shared, ++i, ++j;
        } else if (a[i] < b[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    return static_cast<double>(shared) / static_cast<double>(a.size() + b.size() - shared);
}

// How many of a set's rarest tokens must be looked at. A set of 10 tokens at threshold 0.8 must
// share at least 8, so one of them is among the first 3. The 1e-9 stops a rounding error from
// raising needed and cutting the prefix short.
size_t prefixLength(size_t size, double threshold) {
    auto needed = static_cast<size_t>(std::ceil(threshold * static_cast<double>(size) - 1e-9));
    return std::min(size, size - std::min(size, needed) + 1);
}

}  // namespace

double textSimilarity(std::string_view a, std::string_view b) {
    TrigramIds ids;
    Tokens first = ids.of(a);
    return jaccard(first, ids.of(b));
}

std::vector<SimilarPair> similarPairs(const std::vector<std::string>& texts, double threshold) {
    TrigramIds ids;
    std::vector<Tokens> sets;
    sets.reserve(texts.size());
    for (const std::string& text : texts) {
        sets.push_back(ids.of(text));
    }
    std::vector<int> frequency(ids.size());
    for (const Tokens& set : sets) {
        for (int token : set) {
            ++frequency[token];
        }
    }
    // Ties go by id so that all sets are ordered alike; otherwise the prefixes of two similar sets
    // could miss each other.
    auto rarerFirst = [&](int a, int b) { return frequency[a] != frequency[b] ? frequency[a] < frequency[b] : a < b; };
    std::vector<std::vector<size_t>> postings(ids.size());
    std::vector<size_t> seenBy(texts.size(), texts.size());
    std::vector<SimilarPair> pairs;
    for (size_t x = 0; x < sets.size(); ++x) {
        // A copy, since jaccard needs the sets in id order.
        Tokens ordered = sets[x];
        std::sort(ordered.begin(), ordered.end(), rarerFirst);
        size_t prefix = prefixLength(ordered.size(), threshold);
        std::vector<size_t> candidates;
        for (size_t k = 0; k < prefix; ++k) {
            for (size_t y : postings[ordered[k]]) {
                if (seenBy[y] != x) {
                    seenBy[y] = x;
                    candidates.push_back(y);
                }
            }
        }
        std::sort(candidates.begin(), candidates.end());
        for (size_t y : candidates) {
            double similarity = jaccard(sets[x], sets[y]);
            if (similarity >= threshold) {
                pairs.push_back({y, x, similarity});
            }
        }
        // Posted after the search, so a text never meets itself and a pair comes up once, earlier
        // text first.
        for (size_t k = 0; k < prefix; ++k) {
            postings[ordered[k]].push_back(x);
        }
    }
    return pairs;
}

}  // namespace velun
