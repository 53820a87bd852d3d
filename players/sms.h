#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/SpriteRenderer.h"
#include "platform/WorldText.h"

namespace velun {

class Task;

// A speech bubble that follows an avatar and types its message out letter by letter.
class sms : public Component {
public:
    std::string message;
    // When the message is empty, one of these is drawn (greetings written in data/).
    std::vector<std::string> messages;
    Ref<Object> gPlayer;
    Vec3 gPlayerOffset{0.9f, 1.9f, -2};
    Ref<SpriteRenderer> sr;
    Color srColor{1, 1, 1, 0.95f};
    Ref<WorldText> txt;
    Color txtColor;
    Vec3 scale{0.3f, 0.3f, 1};
    Ref<Object> rotation;
    float speed = 6;

    void start() override;
    void update() override;

private:
    Task typing();
    bool followed_ = false;
};

// The text split into characters (UTF-8 code points), for typing it out.
std::vector<std::string> utf8Characters(const std::string& text);

}  // namespace velun
