#include "platform/sound/Limiter.h"

#include <algorithm>
#include <cmath>

#include "platform/sound/Pcm.h"

namespace velun {

Limiter::Limiter() : release_(1 - std::exp(-1 / (releaseSeconds * Pcm::sampleRate))) {
    needed_.fill(1);
    envelope_.fill(1);
}

// The gain held for a frame is the smallest any frame of the window asks for, and the applied gain is
// the held gain averaged over the window: every one of those values is at most what the delayed frame
// needs, so their mean is too, and the gain glides down over the look-ahead instead of jumping.
void Limiter::process(float* samples, std::size_t frames) {
    for (std::size_t f = 0; f < frames; ++f) {
        float& left = samples[2 * f];
        float& right = samples[2 * f + 1];
        const float peak = std::max(std::abs(left), std::abs(right));
        delay_[2 * at_] = left;
        delay_[2 * at_ + 1] = right;
        needed_[at_] = peak > ceiling ? ceiling / peak : 1.0f;

        const float least = *std::min_element(needed_.begin(), needed_.end());
        const double released = held_ + (1 - held_) * release_;
        held_ = std::min<double>(least, released > 0.99999 ? 1.0 : released);
        envelopeSum_ += held_ - envelope_[at_];
        envelope_[at_] = static_cast<float>(held_);
        if (++sinceRecount_ == 4096) {  // no drift from summing forever
            sinceRecount_ = 0;
            envelopeSum_ = 0;
            for (float e : envelope_) envelopeSum_ += e;
        }
        gain_ = std::min(1.0f, static_cast<float>(envelopeSum_ / window));

        const std::size_t oldest = (at_ + 1) % window;
        left = std::clamp(delay_[2 * oldest] * gain_, -ceiling, ceiling);
        right = std::clamp(delay_[2 * oldest + 1] * gain_, -ceiling, ceiling);
        at_ = oldest;
    }
}

}  // namespace velun
