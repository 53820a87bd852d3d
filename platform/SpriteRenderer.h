#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace velun {

// A world sprite: an SVG from data/sprites/ drawn as a size.x by size.y rectangle at the object.
class SpriteRenderer : public Component {
public:
    std::string sprite;
    Vec2 size{1, 1};
    Color color;
    float sortOffset = 0;  // added to z; smaller is in front
};

}  // namespace velun
