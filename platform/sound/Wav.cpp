#include "platform/sound/Wav.h"

#include <fstream>

namespace velun {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value & 0xffff));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<std::uint8_t> encodeWav(const Pcm& pcm) {
    constexpr std::uint16_t bytesPerSample = 2;
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * bytesPerSample);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // integer PCM
    put16(out, Pcm::channels);
    put32(out, Pcm::sampleRate);
    put32(out, Pcm::sampleRate * Pcm::channels * bytesPerSample);
    put16(out, Pcm::channels * bytesPerSample);
    put16(out, 8 * bytesPerSample);
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::int16_t sample : pcm.samples) put16(out, static_cast<std::uint16_t>(sample));
    return out;
}

bool writeWav(const std::string& path, const Pcm& pcm, std::string& error) {
    const std::vector<std::uint8_t> bytes = encodeWav(pcm);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace velun
