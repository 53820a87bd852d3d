#pragma once
#include <array>
#include <cstddef>

namespace velun {

// A look-ahead peak limiter for interleaved stereo: the output is the input delayed by `lookAhead`
// frames, its gain lowered smoothly ahead of any peak above the ceiling and raised again slowly, so no
// sample leaves above the ceiling and quiet passages pass untouched.
class Limiter {
public:
    static constexpr std::size_t lookAhead = 64;  // 1.5 ms
    static constexpr float ceiling = 0.8913f;     // -1 dBFS
    static constexpr double releaseSeconds = 0.08;

    Limiter();
    void process(float* samples, std::size_t frames);
    // The gain applied to the frame most recently given out.
    float gain() const { return gain_; }

private:
    static constexpr std::size_t window = lookAhead + 1;
    std::array<float, 2 * window> delay_{};  // the last frames in, for the delayed output
    std::array<float, window> needed_{};     // the gain each of them asks for
    std::array<float, window> envelope_{};   // the held gain, averaged into the applied one
    std::size_t at_ = 0;
    double envelopeSum_ = window;
    double held_ = 1;
    float gain_ = 1;
    double release_;
    std::size_t sinceRecount_ = 0;
};

}  // namespace velun
