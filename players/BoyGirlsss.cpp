#include "players/BoyGirlsss.h"

#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "platform/Utf8.h"
#include "stage/ProfileKeys.h"

namespace velun {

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
        if (random.chance(1, 9) && codePointCount(candidate) <= 6)
            prefix = symboles[random.range(0, static_cast<int>(symboles.size()) - 1)];
        if (random.chance(1, 3)) suffix = symboles[random.range(0, static_cast<int>(symboles.size()) - 1)];
    }
    const std::string decorated = prefix + candidate + suffix;
    name = leadingCodePoints(decorated, 10);
    if (!skins.empty()) skin = skins[random.range(0, static_cast<int>(skins.size()) - 1)];
}

}  // namespace velun
