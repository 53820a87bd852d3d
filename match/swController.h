#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/UiText.h"

namespace velun {

class Task;

// The question scoring and the match end.
class swController : public Component {
public:
    static swController* instance;

    Ref<Object> background;
    std::vector<Ref<Object>> lights;
    // The line that tells the user its place and prize at the match end.
    Ref<UiText> tPodium;

    // The user is out: the match is over for it, with its place, points and fee told.
    void eliminated(int place, int of, int points);
    void scoreController();
    void winController();

private:
    Task Scorenator();
    Task Winernator();
};

}  // namespace velun
