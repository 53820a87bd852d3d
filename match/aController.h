#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace velun {

// The answer board: writes the answers on the floor, tags the correct one, and registers votes.
class aController : public Component {
public:
    static aController* instance;

    Ref<Object> answersParent;
    std::vector<Ref<Object>> answers;
    std::vector<Ref<Object>> answersPlayersPositions;
    std::vector<Vec3> answerPositions;
    std::vector<std::string> answersTexts;

    void awake() override;
    void answersPrepare(const std::string& texts);
    void answersAnims(int iAnswer, const std::string& sAnim);
    void positionator(Object* gPlayer, Vec2 pos);
    // A tap before the window opens: the shown answer under it (or, off them, every shown one)
    // shakes, with a short cue; nothing is registered.
    void notYet(Vec2 pos);
    // The board index of the answer under a floor point, or -1.
    int answerAt(Vec2 pos) const;
};

// An answer panel as drawn: its world matrix and its picture's size.
struct AnswerArea {
    Mat4 matrix;
    Vec2 size;
};
// The first answer in board order whose drawn panel holds the point (its edge excluded), or -1.
int answerUnder(const std::vector<AnswerArea>& areas, Vec2 pos);
// Board indices in the order the answers appear: by where each stands, right to left and then
// downward as the player reads, so the order tells nothing about which answer is right.
std::vector<int> revealOrder(const std::vector<Vec3>& placed);

}  // namespace velun
