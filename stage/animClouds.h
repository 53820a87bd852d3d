#pragma once
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "stage/Signal.h"

namespace velun {

class Task;

// The cloud cover between scenes; before a match it also proves that the internet answers.
class animClouds : public Component {
public:
    static animClouds* instance;
    // The cover is open again after a failed check: the scene takes room presses again.
    static Signal<> reopenedAfterRefund;

    bool isOnOff = false;
    bool weHaveInternetAccess = false;
    std::vector<std::string> urlGoogle;

    void awake() override;
    void animCloudsOn();
    void animCloudsOn(const std::string& sceneName);
    void animCloudsOff();

private:
    Task GoToThisScene(std::string sceneName);
    Task InternetAccess(std::string sceneName);
    // "Loading" is said only while a scene is on its way.
    void showLoading(bool shown);
    Animator* anim() const { return object().get<Animator>(); }
};

}  // namespace velun
