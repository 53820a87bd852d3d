#pragma once
#include <string>

#include "platform/Animator.h"
#include "platform/Component.h"

namespace velun {

class Task;
class timeController;

// A free-coin source's button in the menu: press feedback, and on a tap the checks (network,
// cooldown) before it stamps the cooldown, schedules the reminder and starts the source.
class fcButtons : public Component {
public:
    Ref<Animator> anim;

    void awake() override;
    void fcButtonsDown();
    void fcButtonsUp();
    void fcButtonsFunction(std::string method);

private:
    bool shown() const;
    void stampAndRemind(const std::string& source, std::size_t record);
    void offerVideo(const timeController& clock);
    void rate();
    // The store's page was handed on; whether it opened is known a moment later.
    Task waitForTheStore();
    void rated(bool opened);
    bool rating_ = false;
};

}  // namespace velun
