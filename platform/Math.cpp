#include "platform/Math.h"

#include <cstdio>
#include <cstring>

namespace velun {

Quat Quat::fromEulerDegrees(Vec3 e) {
    // Z, then X, then Y, as game engines apply Euler angles.
    const float d = kPi / 180.0f;
    const float cx = std::cos(e.x * d / 2), sx = std::sin(e.x * d / 2);
    const float cy = std::cos(e.y * d / 2), sy = std::sin(e.y * d / 2);
    const float cz = std::cos(e.z * d / 2), sz = std::sin(e.z * d / 2);
    Quat qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
    return qy * qx * qz;
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 Quat::eulerDegrees() const {
    const float r = 180.0f / kPi;
    // Inverse of the Z-X-Y composition above.
    const float sinX = std::clamp(2 * (w * x - y * z), -1.0f, 1.0f);
    Vec3 e;
    e.x = std::asin(sinX) * r;
    if (std::fabs(sinX) < 0.9999f) {
        e.y = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y)) * r;
        e.z = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z)) * r;
    } else {
        e.y = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * r;
        e.z = 0;
    }
    auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
    return {wrap(e.x), wrap(e.y), wrap(e.z)};
}

Vec3 Quat::rotate(Vec3 v) const {
    const Quat p{v.x, v.y, v.z, 0};
    const Quat conj{-x, -y, -z, w};
    const Quat r = (*this) * p * conj;
    return {r.x, r.y, r.z};
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 out;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    float* m = out.m;
    m[0] = (1 - 2 * (yy + zz)) * s.x;
    m[1] = (2 * (xy + wz)) * s.x;
    m[2] = (2 * (xz - wy)) * s.x;
    m[3] = 0;
    m[4] = (2 * (xy - wz)) * s.y;
    m[5] = (1 - 2 * (xx + zz)) * s.y;
    m[6] = (2 * (yz + wx)) * s.y;
    m[7] = 0;
    m[8] = (2 * (xz + wy)) * s.z;
    m[9] = (2 * (yz - wx)) * s.z;
    m[10] = (1 - 2 * (xx + yy)) * s.z;
    m[11] = 0;
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    m[15] = 1;
    return out;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = v;
        }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

bool Mat4::invertible() const {
    const float* a = m;
    const float det = a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
                      a[8] * (a[1] * a[6] - a[5] * a[2]);
    return std::fabs(det) >= 1e-12f;
}

Mat4 Mat4::inverse() const {
    // Affine inverse: invert the 3x3 part, then the translation.
    const float* a = m;
    const float det = a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
                      a[8] * (a[1] * a[6] - a[5] * a[2]);
    Mat4 r;
    if (std::fabs(det) < 1e-12f) return r;
    const float id = 1.0f / det;
    float* o = r.m;
    o[0] = (a[5] * a[10] - a[9] * a[6]) * id;
    o[4] = (a[8] * a[6] - a[4] * a[10]) * id;
    o[8] = (a[4] * a[9] - a[8] * a[5]) * id;
    o[1] = (a[9] * a[2] - a[1] * a[10]) * id;
    o[5] = (a[0] * a[10] - a[8] * a[2]) * id;
    o[9] = (a[8] * a[1] - a[0] * a[9]) * id;
    o[2] = (a[1] * a[6] - a[5] * a[2]) * id;
    o[6] = (a[4] * a[2] - a[0] * a[6]) * id;
    o[10] = (a[0] * a[5] - a[4] * a[1]) * id;
    o[12] = -(o[0] * a[12] + o[4] * a[13] + o[8] * a[14]);
    o[13] = -(o[1] * a[12] + o[5] * a[13] + o[9] * a[14]);
    o[14] = -(o[2] * a[12] + o[6] * a[13] + o[10] * a[14]);
    return r;
}

Vec3 moveTowards(Vec3 a, Vec3 b, float d) {
    const Vec3 delta = b - a;
    const float len = delta.length();
    if (len <= d || len == 0) return b;
    return a + delta * (d / len);
}

void rgbToHsv(Color c, float& h, float& s, float& v) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    if (d <= 0) {
        h = 0;
        return;
    }
    if (mx == c.r) h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
    else if (mx == c.g) h = (c.b - c.r) / d + 2;
    else h = (c.r - c.g) / d + 4;
    h /= 6;
}

Color hsvToRgb(float h, float s, float v, float a) {
    h = h - std::floor(h);
    const float f = h * 6;
    const int i = static_cast<int>(f) % 6;
    const float frac = f - std::floor(f);
    const float p = v * (1 - s), q = v * (1 - s * frac), t = v * (1 - s * (1 - frac));
    switch (i) {
        case 0: return {v, t, p, a};
        case 1: return {q, v, p, a};
        case 2: return {p, v, t, a};
        case 3: return {p, q, v, a};
        case 4: return {t, p, v, a};
        default: return {v, p, q, a};
    }
}

bool parseHexColor(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    const size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        char pair[3] = {text[1 + i * 2], text[2 + i * 2], 0};
        char* end = nullptr;
        v[i] = static_cast<unsigned>(std::strtoul(pair, &end, 16));
        if (end != pair + 2) return false;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

}  // namespace velun
