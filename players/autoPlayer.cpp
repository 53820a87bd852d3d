#include "players/autoPlayer.h"

#include "match/aController.h"
#include "match/qController.h"
#include "platform/Engine.h"

namespace velun {

void autoPlayer::update() {
    Engine& e = engine();
    const bool open = qController::instance && qController::instance->canPlayersAnswerTheQuestion;
    if (open && !windowWasOpen_) tapAt_ = e.time() + e.random().range(0.4, 7.0);
    windowWasOpen_ = open;
    if (!open || tapAt_ < 0 || e.time() < tapAt_) return;
    tapAt_ = -1;
    aController* board = aController::instance;
    if (!board || board->answers.empty()) return;
    std::vector<Object*> right, all;
    for (auto& a : board->answers)
        if (a) {
            all.push_back(a.get());
            if (a->tag == "true") right.push_back(a.get());
        }
    if (all.empty()) return;
    const bool wise = !right.empty() && e.random().range(0.0f, 1.0f) < skill;
    const auto& pool = wise ? right : all;
    Object* choice = pool[e.random().range(0, static_cast<int>(pool.size()) - 1)];
    const Vec2 at = e.view().worldToScreen(choice->position());
    e.queuePointer({PointerEvent::Type::Down, at.x, at.y});
    e.queuePointer({PointerEvent::Type::Up, at.x, at.y});
}

}  // namespace velun
