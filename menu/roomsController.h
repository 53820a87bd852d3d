#pragma once
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"

namespace velun {

class Task;

// The rooms panel: shows and hides the room cards, highlights one, and keeps the rooms' locks.
class roomsController : public Component {
public:
    static roomsController* instance;

    bool isOnOff = false;
    bool roomsCanBeClick = true;
    std::string roomsName;
    std::vector<Ref<Animator>> roomsOFC;
    Ref<Object> room10;

    void awake() override;
    void roomsOn();
    void roomsSwitch(const std::string& name);

private:
    // Hides a room button's lock once the entries that unlock it are made, or shows how many are.
    void showLock(Object& button);
    Task cardsIn();
};

}  // namespace velun
