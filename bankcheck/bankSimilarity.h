#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace velun {

// Questions at least this similar are near duplicates, worth a person's look.
inline constexpr double kNearDuplicateSimilarity = 0.7;

// How alike two texts read, from 0 to 1: the Jaccard index of their sets of letter trigrams,
// taken within each normalised word padded with a space at both ends (" پا", "پای", ..., "خت ").
// Word order does not count, so a question asked the other way round still scores high;
// digits stay, so "7 × 8" and "6 × 8" are told apart.
double textSimilarity(std::string_view a, std::string_view b);

struct SimilarPair {
    size_t first, second;  // first < second, indices into the texts
    double similarity;
};

// Every pair of texts with textSimilarity at least threshold (above 0), ordered by second then
// first. Prefix filtering keeps it near linear: with the trigrams of each text ordered rarest
// first, two texts that similar must share a trigram among the first |x| - ceil(t |x|) + 1 of
// each, so only texts meeting there are compared in full.
std::vector<SimilarPair> similarPairs(const std::vector<std::string>& texts, double threshold);

}  // namespace velun
