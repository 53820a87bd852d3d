#pragma once
#include "platform/Component.h"
#include "platform/SpriteRenderer.h"

namespace velun {

// The scorched-body overlay: its animated colour tints the avatar's hat and trousers.
class qBomb : public Component {
public:
    Ref<SpriteRenderer> sp;
    Color color;
    Ref<SpriteRenderer> skinHat;
    Ref<SpriteRenderer> skinPants;

    void awake() override;
    void update() override;
    void DeActiveSelf();
};

}  // namespace velun
