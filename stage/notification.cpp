#include "stage/notification.h"

#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "platform/TextShaper.h"
#include "platform/Trace.h"
#include "platform/UiText.h"
#include "stage/ProfileKeys.h"

namespace velun {

notification* notification::instance = nullptr;

void notification::sendNotif(const std::string& notifText, const std::string& audioClipName) {
    if (services().trace) services().trace->emit("toast", {{"text", notifText}, {"sound", audioClipName}});
    Object* tmpl = notif.get();
    if (!tmpl) return;
    Object* copy = engine().instantiate(*tmpl, &object());
    copy->localPosition = {};
    copy->localRotation = Quat{};
    auto* source = copy->get<AudioSource>();
    for (const auto& clip : notifSounds)
        if (clip == audioClipName) {
            if (source) source->clip = clip;
            break;
        }
    if (Object* label = copy->find("text"))
        if (auto* text = label->get<UiText>()) text->text = shapeWith(services().shaper, notifText);
    copy->setActive(true);
    if (services().profile->getInt(key::sounds) == 0 && source) source->play();
}

}  // namespace velun
