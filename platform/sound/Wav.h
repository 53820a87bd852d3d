#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/Pcm.h"

namespace velun {

// A RIFF/WAVE file image of the samples (PCM, little-endian), for loading from memory or listening.
std::vector<std::uint8_t> encodeWav(const Pcm& pcm);
bool writeWav(const std::string& path, const Pcm& pcm, std::string& error);

}  // namespace velun
