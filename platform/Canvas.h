#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace velun {

// The root of the interface: its descendants are laid out in canvas units (origin at the
// centre, y up) on a reference area fitted into the screen.
class Canvas : public Component {
public:
    Vec2 reference{1080, 1920};
};

}  // namespace velun
