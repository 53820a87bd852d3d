#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/SpriteRenderer.h"
#include "platform/WorldText.h"

namespace velun {

// The look of one answer panel: colours, scale and tilt eased toward the current mode.
class answers : public Component {
public:
    int iMode = 0;
    Ref<SpriteRenderer> img;
    std::vector<Color> cPanels{{1, 1, 1, 0}, {1, 1, 1, 1}, {0.5f, 0.9f, 0.5f, 1}, {0.95f, 0.5f, 0.5f, 1}};
    std::string tTittleText;
    Ref<WorldText> tTittle;
    std::vector<Color> cTittles{{0, 0, 0, 0}, {0.1f, 0.1f, 0.1f, 1}, {0, 0.3f, 0, 1}, {0.4f, 0, 0, 1}};
    std::vector<Ref<WorldText>> tNumberPositions;
    std::vector<Color> cNumberPositions{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    Vec3 scales{0.3f, 0.3f, 1};
    float trz = 0;
    float trzLerp = 0;
    float fSpeed = 6;

    void awake() override;
    void update() override;
    void prepare();
    void modeFadeIn();
    void modeTrue();
    void modeFalse();
    void modeFadeOut();
    // A tap before the window opens: the panel shakes its head.
    void shake();
    bool shaking() const { return shakeLeft_ > 0; }

private:
    // The title's plate comes and goes with the panel.
    Ref<SpriteRenderer> plate_;
    float plateAlpha_ = 1;
    float shakeLeft_ = 0;
};

}  // namespace velun
