#include "platform/sound/SoundBank.h"

#include <system_error>

#include "platform/Log.h"

namespace velun {

bool SoundBank::isClipName(std::string_view clip) {
    if (clip.empty() || clip == "." || clip == ".." || clip.size() > 200) return false;
    for (unsigned char c : clip) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

SoundBank::Entry& SoundBank::entry(const std::string& clip) {
    auto found = entries_.find(clip);
    if (found != entries_.end()) return found->second;
    Entry& fresh = entries_[clip];
    if (isClipName(clip)) {
        std::error_code ignored;
        fresh.exists = std::filesystem::is_regular_file(directory_ / (clip + ".json"), ignored);
    }
    return fresh;
}

bool SoundBank::has(const std::string& clip) { return entry(clip).exists; }

const SoundRecipe* SoundBank::recipe(const std::string& clip) {
    Entry& e = entry(clip);
    if (e.loaded) return e.recipe.get();
    e.loaded = true;
    if (!e.exists) {
        log::warn("sound: no clip named \"" + clip + "\" in " + directory_.string());
        return nullptr;
    }
    auto recipe = std::make_unique<SoundRecipe>();
    std::string error;
    if (!SoundRecipe::loadFile((directory_ / (clip + ".json")).string(), *recipe, error)) {
        log::error("sound: " + error);
        return nullptr;
    }
    e.recipe = std::move(recipe);
    return e.recipe.get();
}

}  // namespace velun
