#include <gtest/gtest.h>

#include "app/HeadlessSession.h"
#include "stage/MusicManager.h"

namespace velun::test {
namespace {

int count(const std::string& trace, const std::string& ev) {
    int n = 0;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (Json::parse(line)["ev"] == ev) ++n;
    return n;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<HeadlessSession>(store, 3, "room5", -1);
        session->step();
        music = MusicManager::instance;
        ASSERT_NE(music, nullptr);
        session->audio.clearPlays();
        session->traceOut.str("");
    }
    MemoryProfileStore store;
    std::unique_ptr<HeadlessSession> session;
    MusicManager* music = nullptr;
};

TEST_F(AudioTest, CuesPlayTheirClipOnTheVoicesInTurnAndVibrateOnRequest) {
    const std::size_t voices = music->players.size();
    ASSERT_GE(voices, 3u);
    for (std::size_t i = 0; i <= voices; ++i) music->mPlayer("answers", 10);
    const auto& plays = session->audio.plays();
    ASSERT_EQ(plays.size(), voices + 1);
    for (auto& p : plays) EXPECT_EQ(p.clip, "answers");
    EXPECT_EQ(plays.front().voice, plays.back().voice);  // the cue after the last voice takes the first again
    EXPECT_NE(plays[0].voice, plays[1].voice);
    EXPECT_EQ(count(session->traceText(), "vibrate"), static_cast<int>(voices + 1));
}

TEST_F(AudioTest, TheSwitchesSilenceSoundsAndVibrationSeparately) {
    store.setInt("sounds", 1);
    music->mPlayer("question", 10);
    EXPECT_TRUE(session->audio.plays().empty());
    EXPECT_EQ(count(session->traceText(), "vibrate"), 1);  // vibration does not depend on sounds
    store.setInt("sounds", 0);
    store.setInt("vibrates", 1);
    music->mPlayer("question", 10);
    music->mPlayer("tiktok", 0);
    EXPECT_EQ(session->audio.plays().size(), 2u);
    EXPECT_EQ(count(session->traceText(), "vibrate"), 1);
    store.setInt("vibrates", 0);
    music->mPlayer("tiktok", 0);  // a length of 0 never vibrates
    music->mPlayer("tiktok");
    EXPECT_EQ(count(session->traceText(), "vibrate"), 1);
}

TEST_F(AudioTest, AnUnknownCuePlaysNothingAndIsLoggedOnce) {
    music->mPlayer("no such cue", 0);
    music->mPlayer("no such cue", 0);
    EXPECT_TRUE(session->audio.plays().empty());
    int logs = 0;
    std::istringstream in(session->traceText());
    for (std::string line; std::getline(in, line);) {
        const Json e = Json::parse(line);
        if (e["ev"] == "log" && e["line"].get<std::string>().find("no such cue") != std::string::npos) ++logs;
    }
    EXPECT_EQ(logs, 1);
}

// The countdown (kept) holds its voice while the other cues turn around it, and frees it when done.
TEST_F(AudioTest, AKeptCueIsNeverCutOffByTheCuesAfterIt) {
    const std::size_t voices = music->players.size();
    music->mPlayer("tiktok", 0);
    for (std::size_t i = 0; i < 3 * voices; ++i) music->mPlayer("answers", 10);
    const auto& plays = session->audio.plays();
    ASSERT_EQ(plays.size(), 3 * voices + 1);
    const auto countdownVoice = plays.front().voice;
    for (std::size_t i = 1; i < plays.size(); ++i) EXPECT_NE(plays[i].voice, countdownVoice) << i;
    for (const auto& cut : session->audio.cuts()) EXPECT_EQ(cut.clip, "answers");

    session->stepUntil([&] { return false; }, 3);  // the countdown is over
    session->audio.clearPlays();
    for (std::size_t i = 0; i < voices; ++i) music->mPlayer("answers", 10);
    bool reused = false;
    for (const auto& p : session->audio.plays()) reused |= p.voice == countdownVoice;
    EXPECT_TRUE(reused);
}

// With every voice holding a kept cue, an ordinary cue is dropped (its vibration is not) and a kept one
// takes the voice whose turn it is.
TEST_F(AudioTest, WhenEveryVoiceHoldsAKeptCueOnlyAnotherKeptCueGetsOne) {
    const std::size_t voices = music->players.size();
    for (std::size_t i = 0; i < voices; ++i) music->mPlayer("queGhost", 0), session->step();
    session->audio.clearPlays();
    session->traceOut.str("");
    music->mPlayer("answers", 10);
    EXPECT_TRUE(session->audio.plays().empty());
    EXPECT_EQ(count(session->traceText(), "vibrate"), 1);
    music->mPlayer("tiktok", 0);
    ASSERT_EQ(session->audio.plays().size(), 1u);
    ASSERT_EQ(session->audio.cuts().size(), 1u);
    EXPECT_EQ(session->audio.cuts().back().clip, "queGhost");
}

TEST_F(AudioTest, FootstepsOfOneFrameSoundOnce) {
    for (const char* step : {"walk", "aiP walk1", "aiP walk2", "aiP walk1"}) music->mPlayer(step, 0);
    EXPECT_EQ(session->audio.plays().size(), 1u);
    EXPECT_EQ(count(session->traceText(), "cue"), 4);  // every call is still told
    session->step();
    music->mPlayer("aiP walk3", 0);
    music->mPlayer("question", 10);  // another group, or none, is not held back
    EXPECT_EQ(session->audio.plays().size(), 3u);
}

TEST_F(AudioTest, TurningTheMusicBackOnRestartsItAtItsLevel) {
    store.setInt("music", 1);
    music->mPlayerBG();
    EXPECT_FALSE(music->myAudio->enabled());
    store.setInt("music", 0);
    music->fVolume = 0.1f;
    music->mPlayerBG();
    EXPECT_TRUE(music->myAudio->enabled());
    EXPECT_FLOAT_EQ(music->fVolume, music->fVolumeTarget);
    ASSERT_FALSE(session->audio.plays().empty());
    EXPECT_EQ(session->audio.plays().back().clip, "music");
}

}  // namespace
}  // namespace velun::test
