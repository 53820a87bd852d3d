#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sound/SoundRecipe.h"

namespace velun {

// The recipes of one folder, a clip being <folder>/<clip>.json. Recipes are read on first use and kept.
class SoundBank {
public:
    explicit SoundBank(std::filesystem::path directory) : directory_(std::move(directory)) {}

    // Names that could reach outside the folder (separators, "..", control characters) are no clips.
    static bool isClipName(std::string_view clip);

    bool has(const std::string& clip);
    // Nothing when the clip is missing or its recipe is bad; each problem is logged once.
    const SoundRecipe* recipe(const std::string& clip);

private:
    struct Entry {
        bool exists = false;
        bool loaded = false;
        std::unique_ptr<SoundRecipe> recipe;
    };
    Entry& entry(const std::string& clip);

    std::filesystem::path directory_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace velun
