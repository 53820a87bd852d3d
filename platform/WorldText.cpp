#include "platform/WorldText.h"

#include "platform/Engine.h"
#include "platform/TextShaper.h"

namespace velun {

void WorldText::awake() {
    if (shape && engine().services().shaper) {
        text = engine().services().shaper->shape(text);
        shape = false;
    }
}

}  // namespace velun
