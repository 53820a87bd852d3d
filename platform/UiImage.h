#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/DrawList.h"

namespace velun {

class UiImage : public Component {
public:
    std::string sprite;
    Vec2 size{100, 100};
    Color color;
    FillMode fillMode = FillMode::None;
    float fill = 1;
    // Catches touches so that what lies under it gets none.
    bool blocksInput = false;
};

}  // namespace velun
