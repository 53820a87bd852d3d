#pragma once
#include <vector>

#include "platform/Component.h"

namespace velun {

class Task;
class aiPlayersQghost;

// During a "ghost" question the opponents vanish one by one and come back at the scoring.
class qGhost : public Component {
public:
    static qGhost* instance;

    std::vector<Ref<aiPlayersQghost>> aiPlayersQueGhost;

    void qGhostOn();
    void qGhostOff();

private:
    Task qGhostOnnn();
    Task qGhostOfff();
    bool ghostQuestion() const;
};

}  // namespace velun
