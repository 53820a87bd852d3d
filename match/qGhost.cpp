#include "match/qGhost.h"

#include "match/qController.h"
#include "platform/Engine.h"
#include "players/aiPlayersQghost.h"

namespace velun {

qGhost* qGhost::instance = nullptr;

bool qGhost::ghostQuestion() const { return qController::instance && qController::instance->qTag == "ghost"; }

void qGhost::qGhostOn() {
    if (ghostQuestion()) startSequence(qGhostOnnn());
}

void qGhost::qGhostOff() {
    if (ghostQuestion()) startSequence(qGhostOfff());
}

Task qGhost::qGhostOnnn() {
    const auto handlers = aiPlayersQueGhost;
    for (const auto& h : handlers) {
        co_await wait(0.1);
        if (aiPlayersQghost* g = h.get()) g->queGhostOn();
    }
}

Task qGhost::qGhostOfff() {
    const auto handlers = aiPlayersQueGhost;
    for (const auto& h : handlers) {
        co_await wait(0.1);
        if (aiPlayersQghost* g = h.get()) g->queGhostOff();
    }
}

}  // namespace velun
