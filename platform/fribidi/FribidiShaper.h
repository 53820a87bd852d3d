#pragma once
#include "platform/TextShaper.h"

namespace velun {

// FriBidi behind the text shaper: each line gets a right-to-left paragraph, joined presentation
// forms (lam-alef ligatures included, their U+FEFF fillers dropped), mirrored brackets and visual
// order. Bytes that are not valid UTF-8 come out as U+FFFD, one per maximal ill-formed run.
class FribidiShaper final : public TextShaper {
public:
    std::string shape(std::string_view logical) const override;
};

}  // namespace velun
