#include "players/BoyGirlsss.h"

#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "stage/ProfileKeys.h"

namespace velun {

std::size_t utf8Length(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string utf8Prefix(const std::string& text, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == n) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

void BoyGirlsss::loading(Engine& engine) {
    ProfileStore& profile = *engine.services().profile;
    Random& random = engine.random();
    std::string candidate;
    if (!names.empty()) {
        for (int attempt = 0; attempt < 999; ++attempt) {
            candidate = names[random.range(0, static_cast<int>(names.size()) - 1)];
            bool recent = false;
            for (int slot = 0; slot < 60 && !recent; ++slot)
                recent = profile.getString(key::name(slot)) == candidate;
            if (!recent) {
                const int next = profile.getInt(key::nextName);
                profile.setString(key::name(next), candidate);
                profile.setInt(key::nextName, next + 1);
                break;
            }
        }
    }
    std::string prefix, suffix;
    if (!symboles.empty()) {
        if (random.chance(1, 9) && utf8Length(candidate) <= 6)
            prefix = symboles[random.range(0, static_cast<int>(symboles.size()) - 1)];
        if (random.chance(1, 3)) suffix = symboles[random.range(0, static_cast<int>(symboles.size()) - 1)];
    }
    name = utf8Prefix(prefix + candidate + suffix, 10);
    if (!skins.empty()) skin = skins[random.range(0, static_cast<int>(skins.size()) - 1)];
}

}  // namespace velun
