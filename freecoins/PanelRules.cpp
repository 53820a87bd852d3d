#include "freecoins/PanelRules.h"

#include <cmath>

namespace velun {

int dailyPrize(int r) {
    if (r <= 9) return 60;
    if (r <= 30) return 30;
    return 9;
}

int roulettePrize(int r) {
    if (r <= 3) return 30;
    if (r <= 9) return 25;
    if (r <= 21) return 20;
    if (r <= 39) return 15;
    if (r <= 63) return 10;
    return 5;
}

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
