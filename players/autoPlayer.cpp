#include "players/autoPlayer.h"

#include "platform/Engine.h"
#include "players/MatchFloor.h"

namespace velun {

void autoPlayer::update() {
    Engine& e = engine();
    MatchFloor* floor = MatchFloor::instance;
    const bool open = floor && floor->answerWindow().open;
    if (open && !windowWasOpen_) tapAt_ = e.time() + e.random().range(0.4, 7.0);
    windowWasOpen_ = open;
    if (!open || tapAt_ < 0 || e.time() < tapAt_) return;
    tapAt_ = -1;
    std::vector<Object*> right, all;
    for (auto& a : floor->answers())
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
