#pragma once
#include <functional>
#include <vector>

#include "platform/Math.h"

namespace velun {

// Picks a palette index not yet in `picked` with `draw` (0 to picked.size() - 1), marking it. After
// 111 draws that all hit used colours the last one is taken anyway. -1 for an empty palette.
int pickCardColour(std::vector<bool>& picked, const std::function<int()>& draw);

// The wheel ticks once it has turned `spacing` degrees past the last tick, on raw angles (no wrap).
bool wheelTickDue(float angle, float lastTickAngle, float spacing);
// The spacing after a tick: one degree narrower each time, never below 50.
float nextTickSpacing(float spacing);

// A pressed card or wheel shrinks by 1.1 on every axis; its release grows it back.
Vec3 pressedScale(Vec3 scale);
Vec3 releasedScale(Vec3 scale);

}  // namespace velun
