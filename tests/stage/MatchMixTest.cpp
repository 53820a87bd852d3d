// A whole seeded ten-seat match, mixed as the device would mix it: what a player hears.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "app/HeadlessSession.h"
#include "match/aController.h"
#include "match/answers.h"
#include "stage/MusicManager.h"

namespace velun::test {
namespace {

// Filled by one run in matchMix() and then only read by the tests. Peaks are linear amplitudes,
// with 1.0 as full scale.
struct MatchMix {
    float peakAfter = 0;
    std::size_t clipped = 0;  // samples at or past full scale
    std::size_t frames = 0;
    float peakBefore = 0;
    int appearances = 0;  // answers starting to fade in
    // Keyed by play time: two "answers" clips started at one instant give a count of 2 there.
    std::map<double, int> answersPlays;  // per instant
    std::vector<RecordingAudio::Play> plays;
    std::vector<RecordingAudio::Cut> cuts;
    std::set<std::string> keptCues;
    int questions = 0;
};

const MatchMix& matchMix() {
    // The match runs on the first call only; later tests in the same process get the same result.
    static const MatchMix mix = [] {
        MatchMix m;
        MemoryProfileStore store;
        HeadlessSession session(store, 1, "room10", 0.7);
        // The callback writes into m, which is declared before session and so outlives it.
        session.audio.mixInto([&m](const float* samples, std::size_t frames) {
            // Two samples per frame: 480 frames are 960 values to check.
            for (std::size_t i = 0; i < 2 * frames; ++i) {
                const float s = std::abs(samples[i]);
                m.peakAfter = std::max(m.peakAfter, s);
                if (s >= 1.0f) ++m.clipped;
            }
            m.frames += frames;
        });
        std::map<const answers*, int> modes;
        session.stepUntil([&] {
            if (aController* board = aController::instance)
                for (auto& a : board->answers)
                    if (a)
                        if (auto* answer = a->get<answers>()) {
                            // An answer seen for the first time starts at 0, so one already in
                            // mode 1 counts as an appearance.
                            int& was = modes[answer];
                            // Only the change into mode 1 counts: modes 0, 1, 1, 2, 1 on
                            // successive checks make two appearances.
                            if (was != 1 && answer->iMode == 1) ++m.appearances;
                            was = answer->iMode;
                        }
            return session.finished();
        }, 400);
        // Brings the mix up to the current time before the peaks and frames are read.
        session.audio.mixUntilNow();
        if (MusicManager* music = MusicManager::instance)
            for (const auto& entry : music->acl)
                if (entry.kept) m.keptCues.insert(entry.name);
        m.peakBefore = session.audio.mixer().peakBeforeLimiter();
        m.plays = session.audio.plays();
        m.cuts = session.audio.cuts();
        for (const auto& p : m.plays) {
            if (p.clip == "answers") ++m.answersPlays[p.time];
            if (p.clip == "question") ++m.questions;
        }
        // Levels are 20 * log10 of the peak, so 0.5 prints as about -6.02 dBFS.
        std::printf("match mix: %.1f s, peak %.2f dBFS before the limiter, %.2f dBFS after, %zu plays, %zu cut off\n",
                    m.frames / double(Pcm::sampleRate), 20 * std::log10(m.peakBefore), 20 * std::log10(m.peakAfter),
                    m.plays.size(), m.cuts.size());
        for (const auto& cut : m.cuts) std::printf("  cut off: %s at %.2f s\n", cut.clip.c_str(), cut.time);
        return m;
    }();
    return mix;
}

TEST(MatchMixTest, TheMixNeverClips) {
    const MatchMix& m = matchMix();
    // Guards against an empty pass: a run that mixed little or nothing would have no clipped
    // samples either.
    ASSERT_GT(m.frames, 100u * Pcm::sampleRate);
    EXPECT_EQ(m.clipped, 0u);
    EXPECT_LE(m.peakAfter, Limiter::ceiling);
}

TEST(MatchMixTest, TheCountdownAndTheStingersAreHeardToTheirEnd) {
    const MatchMix& m = matchMix();
    ASSERT_TRUE(m.keptCues.contains("tiktok"));
    int countdowns = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& p : m.plays) countdowns += p.clip == "tiktok";
    EXPECT_GE(m.questions, 5);
    EXPECT_EQ(countdowns, m.questions);
    for (const auto& cut : m.cuts)
        EXPECT_FALSE(m.keptCues.contains(cut.clip)) << cut.clip << " cut off at " << cut.time << " s";
}

TEST(MatchMixTest, EachAnswerAppearingSoundsOnce) {
    const MatchMix& m = matchMix();
    // Needs at least two appearances per question, so 5 questions call for 10 or more.
    ASSERT_GE(m.appearances, 2 * m.questions);
    int plays = 0;
    for (const auto& [time, n] : m.answersPlays) {
        EXPECT_EQ(n, 1) << "at " << time << " s";
        plays += n;
    }
    // One play per instant is not enough, since a silent appearance would pass that check; the
    // totals must agree too.
    EXPECT_EQ(plays, m.appearances);
}

}  // namespace
}  // namespace velun::test
