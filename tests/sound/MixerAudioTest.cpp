#include "platform/mixer/MixerAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Log.h"
#include "tests/sound/TempFolder.h"

namespace velun {
namespace {

// SDL's dummy driver plays into nothing at real-time speed, so the mixer runs as on a device.
class MixerAudioTest : public testing::Test {
protected:
    MixerAudioTest() {
        folder.write("tone.json", R"({"voices": [{"wave": "sine", "duration": 2, "freq": 440}]})");
        folder.write("hum.json",
                     R"({"loop": true, "voices": [{"wave": "triangle", "duration": 0.2, "freq": 110}]})");
        folder.write("song.json",
                     R"({"loop": true, "voices": [{"wave": "triangle", "duration": 8, "freq": 220}]})");
        folder.write("chord.json", R"({"voices": [{"wave": "sine", "duration": 0.6, "freq": 220},
            {"wave": "sine", "start": 0.5, "duration": 0.6, "freq": 277}, {"wave": "sine", "start": 1, "duration": 0.6, "freq": 330}]})");
        log::setConsoleLevel("off");
        log::setObserver([this](std::string_view level, std::string_view line) {
            if (level == "warn") warnings.emplace_back(line);
        });
    }
    ~MixerAudioTest() override {
        log::setObserver(nullptr);
        unsetenv("SDL_AUDIODRIVER");
    }

    // The worker that makes a long clip has no deadline; this only bounds a broken run.
    static bool waitUntilReady(const MixerAudio& audio, const std::string& clip) {
        for (int i = 0; i < 3000 && !audio.isReady(clip); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return audio.isReady(clip);
    }

    test::TempFolder folder;
    std::vector<std::string> warnings;
};

TEST_F(MixerAudioTest, PlaysAndStopsClipsOnTheDummyDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudio audio(folder.path());
    audio.waitUntilOpen();
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_TRUE(audio.hasClip("tone"));
    EXPECT_FALSE(audio.hasClip("nothing"));

    const Audio::Voice effect = audio.openVoice();
    const Audio::Voice music = audio.openVoice();
    EXPECT_NE(effect, music);
    audio.play(effect, "tone", 0.5f, false);
    audio.play(music, "hum", 1, true);
    EXPECT_TRUE(audio.isPlaying(effect));
    EXPECT_TRUE(audio.isPlaying(music));
    audio.setVolume(music, 0.1f);
    audio.stop(effect);
    EXPECT_FALSE(audio.isPlaying(effect));
    EXPECT_TRUE(audio.isPlaying(music));

    // A clip that does not exist cuts the voice off and plays nothing.
    audio.play(music, "nothing", 1, false);
    EXPECT_FALSE(audio.isPlaying(music));

    audio.closeVoice(effect);
    audio.play(effect, "tone", 1, false);
    EXPECT_FALSE(audio.isPlaying(effect));
    EXPECT_EQ(audio.openVoice(), effect);  // closed voices are reused
}

TEST_F(MixerAudioTest, OpensMoreVoicesThanTheMixerStartsWith) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudio audio(folder.path());
    audio.waitUntilOpen();
    ASSERT_TRUE(audio.hasDevice());
    std::vector<Audio::Voice> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(audio.openVoice());
    audio.play(voices.back(), "tone", 1, false);
    EXPECT_TRUE(audio.isPlaying(voices.back()));
}

TEST_F(MixerAudioTest, LongClipsAreMadeAsideAndStartWhenReady) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudio audio(folder.path());
    audio.waitUntilOpen();
    ASSERT_TRUE(audio.hasDevice());
    const Audio::Voice music = audio.openVoice();
    const Audio::Voice stopped = audio.openVoice();
    audio.play(music, "song", 0.8f, true);
    audio.play(stopped, "song", 0.8f, true);
    EXPECT_TRUE(audio.isPlaying(music));  // waiting counts as playing
    audio.stop(stopped);
    EXPECT_FALSE(audio.isPlaying(stopped));

    ASSERT_TRUE(waitUntilReady(audio, "song"));
    EXPECT_TRUE(audio.isPlaying(music));
    EXPECT_FALSE(audio.isPlaying(stopped));  // a stop before the clip was ready still holds
    audio.stop(music);
    EXPECT_FALSE(audio.isPlaying(music));
}

TEST_F(MixerAudioTest, WithoutThreadsLongClipsWaitForThePumpBetweenFrames) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudio audio(folder.path(), false);
    ASSERT_TRUE(audio.hasDevice());
    const Audio::Voice music = audio.openVoice();
    const Audio::Voice effect = audio.openVoice();
    audio.play(music, "song", 0.8f, true);
    audio.play(effect, "hum", 1, false);
    EXPECT_TRUE(audio.isReady("hum"));  // short ones at once
    EXPECT_FALSE(audio.isReady("song"));
    EXPECT_TRUE(audio.isPlaying(music));
    audio.pump();
    EXPECT_TRUE(audio.isReady("song"));
    EXPECT_TRUE(audio.isPlaying(music));
    audio.pump();  // nothing left: no harm
}

// A page's frame waits for no whole song: with no time to spare, each pump makes one voice.
TEST_F(MixerAudioTest, WithoutThreadsALongClipIsMadeAFewVoicesAtATime) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudio audio(folder.path(), false);
    ASSERT_TRUE(audio.hasDevice());
    const Audio::Voice voice = audio.openVoice();
    audio.play(voice, "chord", 1, false);
    for (int made = 1; made <= 3; ++made) {
        EXPECT_FALSE(audio.isReady("chord")) << made;
        audio.pump(0);
    }
    EXPECT_TRUE(audio.isReady("chord"));
    EXPECT_TRUE(audio.isPlaying(voice));
}

TEST_F(MixerAudioTest, ClosingWhileALongClipIsBeingMadeIsSafe) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudio audio(folder.path());
    audio.play(audio.openVoice(), "song", 1, true);
}

// The device opens off the game's thread: what is played before it is open starts when it is, or
// is dropped when there is no device.
TEST_F(MixerAudioTest, WhatIsPlayedWhileTheDeviceOpensStartsWhenItIsOpen) {
    for (const auto& [driver, plays] : {std::pair{"dummy", true}, std::pair{"no-such-driver", false}}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        MixerAudio audio(folder.path());
        const Audio::Voice music = audio.openVoice(), effect = audio.openVoice();
        audio.play(music, "hum", 1, true);
        audio.play(effect, "tone", 1, false);
        audio.stop(effect);
        audio.waitUntilOpen();
        EXPECT_EQ(audio.hasDevice(), plays);
        EXPECT_EQ(audio.isPlaying(music), plays);
        EXPECT_FALSE(audio.isPlaying(effect));  // a stop while opening holds
        audio.setVolume(music, 0.2f);
        audio.stop(music);
        EXPECT_FALSE(audio.isPlaying(music));
    }
}

TEST_F(MixerAudioTest, WithoutADeviceItWarnsOnceAndStaysSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MixerAudio audio(folder.path());
    audio.waitUntilOpen();
    EXPECT_FALSE(audio.hasDevice());
    const Audio::Voice voice = audio.openVoice();
    audio.play(voice, "tone", 1, false);
    audio.play(voice, "tone", 1, false);
    audio.setVolume(voice, 0.5f);
    EXPECT_FALSE(audio.isPlaying(voice));
    EXPECT_TRUE(audio.hasClip("tone"));
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace velun
