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
};

// The first answer in board order whose hit radius holds the point, or -1.
int answerUnder(const std::vector<Vec3>& centres, const std::vector<float>& radii, Vec2 pos);

}  // namespace velun
