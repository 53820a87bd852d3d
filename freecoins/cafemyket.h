#pragma once
#include "platform/Component.h"
#include "platform/Intents.h"

namespace velun {

// The store app's page where the user writes a comment about the game.
class cafemyket : public Component {
public:
    static cafemyket* instance;

    // Whether the page can ever open here (no store app, no phone: no rating is offered).
    static bool storeCanOpen(const Component& asker);
    // Opened when something on the device took the page; Waiting until commentPageOutcome() tells.
    Opening openCommentPage();
    Opening commentPageOutcome();
};

}  // namespace velun
