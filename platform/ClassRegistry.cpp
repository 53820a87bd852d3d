#include "platform/ClassRegistry.h"

namespace velun {

bool readColor(Color& out, const Json& v, std::string& err) {
    if (v.is_string()) {
        if (parseHexColor(v.get<std::string>().c_str(), out)) return true;
        err = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
        return false;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return err = "expected colour components as numbers", false;
            c[i] = v[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    err = "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
    return false;
}

bool readVec3(Vec3& out, const Json& v, std::string& err) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return err = "expected [x, y] or [x, y, z]", false;
    float c[3] = {0, 0, 0};
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return err = "expected numbers", false;
        c[i] = v[i].get<float>();
    }
    out = {c[0], c[1], c[2]};
    return true;
}

}  // namespace velun
