#pragma once
#include <vector>

#include "platform/Math.h"

namespace velun {

// One seat layout: a standing place per rank.
struct playersPositions {
    std::vector<Vec3> positions;
    template <class V>
    void visit(V& v) {
        v("positions", positions);
    }
};

}  // namespace velun
