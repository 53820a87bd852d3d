#include "platform/sound/RecordingAudio.h"

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "tests/sound/TempFolder.h"

namespace velun {
namespace {

class RecordingAudioTest : public testing::Test {
protected:
    RecordingAudioTest() {
        log::setConsoleLevel("off");
        folder.write("beep.json", R"({"voices": [{"wave": "sine", "duration": 0.5, "freq": 440}]})");
        folder.write("song.json",
                     R"({"loop": true, "voices": [{"wave": "sine", "duration": 2, "freq": 220}]})");
        audio.setClock([this] { return now; });
    }

    test::TempFolder folder;
    RecordingAudio audio{folder.path()};
    double now = 1;
};

TEST_F(RecordingAudioTest, KnowsClipsByTheirRecipeFiles) {
    EXPECT_TRUE(audio.hasClip("beep"));
    EXPECT_FALSE(audio.hasClip("boop"));
    EXPECT_FALSE(audio.hasClip("../beep"));
}

TEST_F(RecordingAudioTest, RecordsEveryPlay) {
    const Audio::Voice a = audio.openVoice();
    const Audio::Voice b = audio.openVoice();
    EXPECT_NE(a, b);
    audio.play(a, "beep", 0.5f, false);
    now = 2;
    audio.play(b, "song", 1.5f, true);
    audio.play(b, "boop", 0.2f, false);

    ASSERT_EQ(audio.plays().size(), 3u);
    const auto& first = audio.plays()[0];
    EXPECT_EQ(first.voice, a);
    EXPECT_EQ(first.clip, "beep");
    EXPECT_EQ(first.volume, 0.5f);
    EXPECT_FALSE(first.loop);
    EXPECT_EQ(first.time, 1);
    EXPECT_TRUE(first.found);
    EXPECT_EQ(audio.plays()[1].volume, 1.0f);  // clamped
    EXPECT_TRUE(audio.plays()[1].loop);
    EXPECT_FALSE(audio.plays()[2].found);

    audio.clearPlays();
    EXPECT_TRUE(audio.plays().empty());
}

TEST_F(RecordingAudioTest, ClipsPlayForTheirDurationAndLoopsUntilStopped) {
    const Audio::Voice effect = audio.openVoice();
    const Audio::Voice music = audio.openVoice();
    audio.play(effect, "beep", 1, false);
    audio.play(music, "song", 1, true);
    now = 1.4;
    EXPECT_TRUE(audio.isPlaying(effect));
    now = 1.6;
    EXPECT_FALSE(audio.isPlaying(effect));
    now = 100;
    EXPECT_TRUE(audio.isPlaying(music));
    audio.stop(music);
    EXPECT_FALSE(audio.isPlaying(music));

    // A new clip cuts the old one off, even one that does not exist.
    audio.play(music, "song", 1, true);
    audio.play(music, "boop", 1, true);
    EXPECT_FALSE(audio.isPlaying(music));
}

TEST_F(RecordingAudioTest, WithoutAClockAClipPlaysUntilStopped) {
    RecordingAudio still(folder.path());
    const Audio::Voice voice = still.openVoice();
    still.play(voice, "beep", 1, false);
    EXPECT_TRUE(still.isPlaying(voice));
    still.stop(voice);
    EXPECT_FALSE(still.isPlaying(voice));
}

TEST_F(RecordingAudioTest, VolumesAreKeptPerVoiceAndClosedVoicesIgnored) {
    const Audio::Voice voice = audio.openVoice();
    audio.setVolume(voice, 0.25f);
    EXPECT_EQ(audio.volume(voice), 0.25f);
    audio.setVolume(voice, -1);
    EXPECT_EQ(audio.volume(voice), 0.0f);

    audio.closeVoice(voice);
    EXPECT_FALSE(audio.isOpen(voice));
    audio.play(voice, "beep", 1, false);
    audio.play(42, "beep", 1, false);
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_FALSE(audio.isPlaying(voice));
}

}  // namespace
}  // namespace velun
