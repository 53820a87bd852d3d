#pragma once
#include <cstddef>
#include <string>

namespace velun {

// Limits on what is read from files named from outside (flags, scripts, data folders); the settings
// of the same names change them where settings are known.
inline constexpr std::size_t kMaxConfigBytes = 1 << 20;      // --config
inline constexpr std::size_t kMaxScriptBytes = 16 << 20;     // --script: "maxScriptBytes"
inline constexpr std::size_t kMaxDataFileBytes = 8 << 20;    // scenes, templates, animations, sounds

// Reads a whole file given from outside. It must be a regular file (not a directory, a pipe or a
// device, so the read can neither block nor run on for ever) of at most maxBytes. On failure returns
// false with error "PATH: what is wrong".
bool readInputFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error);

// How many reads so far failed for want of file handles or memory: the machine's trouble of the
// moment, not the file's, so whoever asked may try again.
std::size_t inputShortages();

}  // namespace velun
