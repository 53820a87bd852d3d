#include "platform/sound/Wav.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/sound/TempFolder.h"

namespace velun {
namespace {

std::uint32_t read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t read16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::string tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}

TEST(WavTest, HeaderDescribesStereoSixteenBitPcm) {
    Pcm pcm;
    pcm.samples = {0, 1, -2, 32767, -32768, 258};
    const std::vector<std::uint8_t> wav = encodeWav(pcm);
    ASSERT_EQ(wav.size(), 44u + 12u);
    EXPECT_EQ(tag(wav, 0), "RIFF");
    EXPECT_EQ(read32(wav, 4), 36u + 12u);
    EXPECT_EQ(tag(wav, 8), "WAVE");
    EXPECT_EQ(tag(wav, 12), "fmt ");
    EXPECT_EQ(read32(wav, 16), 16u);
    EXPECT_EQ(read16(wav, 20), 1u);
    EXPECT_EQ(read16(wav, 22), 2u);
    EXPECT_EQ(read32(wav, 24), 44100u);
    EXPECT_EQ(read32(wav, 28), 44100u * 4);
    EXPECT_EQ(read16(wav, 32), 4u);
    EXPECT_EQ(read16(wav, 34), 16u);
    EXPECT_EQ(tag(wav, 36), "data");
    EXPECT_EQ(read32(wav, 40), 12u);
    for (std::size_t i = 0; i < pcm.samples.size(); ++i)
        EXPECT_EQ(static_cast<std::int16_t>(read16(wav, 44 + 2 * i)), pcm.samples[i]) << i;
}

TEST(WavTest, WritesTheFileOrSaysWhyNot) {
    test::TempFolder folder;
    Pcm pcm;
    pcm.samples = {5, -5};
    std::string error;
    const auto path = (folder.path() / "out.wav").string();
    ASSERT_TRUE(writeWav(path, pcm, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, encodeWav(pcm));

    const auto bad = (folder.path() / "no-folder" / "out.wav").string();
    EXPECT_FALSE(writeWav(bad, pcm, error));
    EXPECT_EQ(error, bad + ": cannot be written");
}

}  // namespace
}  // namespace velun
