#pragma once
#include <cstdint>
#include <random>

namespace velun {

// The engine's one random source, seeded per run. Both ends of a range can be drawn.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    int range(int a, int b) {
        if (b < a) return a;
        return std::uniform_int_distribution<int>(a, b)(engine_);
    }
    float range(float a, float b) {
        if (!(b > a)) return a;
        // [a, b] closed: draw on 2^24 steps so b itself can come up.
        const auto step = std::uniform_int_distribution<std::uint32_t>(0, 1u << 24)(engine_);
        return a + (b - a) * (static_cast<float>(step) / static_cast<float>(1u << 24));
    }
    double range(double a, double b) { return range(static_cast<float>(a), static_cast<float>(b)); }
    // k chances in n.
    bool chance(int k, int n) { return range(1, n) <= k; }
    std::mt19937_64& engine() { return engine_; }

private:
    std::mt19937_64 engine_;
};

}  // namespace velun
