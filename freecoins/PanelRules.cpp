#include "freecoins/PanelRules.h"

#include <cmath>

namespace velun {

int pickCardColour(std::vector<bool>& picked, const std::function<int()>& draw) {
    if (picked.empty()) return -1;
    int index = 0;
    for (int tries = 0; tries < 111; ++tries) {
        index = draw();
        if (!picked[index]) {
            picked[index] = true;
            return index;
        }
    }
    return index;
}

bool wheelTickDue(float angle, float lastTickAngle, float spacing) {
    return std::fabs(angle - lastTickAngle) >= spacing;
}

float nextTickSpacing(float spacing) { return spacing >= 51 ? spacing - 1 : spacing; }

Vec3 pressedScale(Vec3 s) { return {s.x / 1.1f, s.y / 1.1f, s.z / 1.1f}; }
Vec3 releasedScale(Vec3 s) { return {s.x * 1.1f, s.y * 1.1f, s.z * 1.1f}; }

}  // namespace velun
