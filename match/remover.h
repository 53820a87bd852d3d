#pragma once
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"

namespace velun {

class Task;

// In the ten-seat room, removes the last-ranked player before each of the last three questions.
class remover : public Component {
public:
    static remover* instance;

    Ref<Animator> removerBackground;
    Ref<Animator> removerLight;
    std::vector<bool> oneTime4eachQuestion = std::vector<bool>(10, false);

    void awake() override;
    void removerOn();

private:
    Task removerOnnn(Ref<Object> gPlayer);
    int removed_ = 0;  // the places below the last one still in the room
};

}  // namespace velun
