#pragma once
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/SpriteRenderer.h"
#include "players/BoyGirlsss.h"
#include "players/playersDetailes.h"

namespace velun {

class Task;

// A computer opponent: poses as an online player or plays openly as a robot, and chooses
// answers wisely or at random by its intelligence.
class aiPlayers : public Component {
public:
    Ref<playersDetailes> pd;
    Ref<Animator> animBreath;
    Ref<Object> animTrz;
    float speed = 4;
    float speedBoost = 0;
    bool aiWalk = false;
    int aiWalkPossibility = 1;
    int aiWalkType = 1;
    int iBoyGirlsss = 0;
    std::vector<BoyGirlsss> boyGirlsss;
    bool superBoss = false;
    int intelligence = 5;
    Ref<Object> skin;
    Ref<SpriteRenderer> skinHat;
    Ref<SpriteRenderer> skinPants;
    Ref<Object> queStick;
    Ref<Object> queBomb;
    Ref<Object> queBombBody;
    std::vector<Ref<Object>> gAnswers;
    std::vector<Ref<Object>> gAnswersTrue;
    int iAnswersTrue = 0;
    Vec3 myAnswerPosition;
    bool iAmRobot = false;
    // Where the name pools come from when the template lists none (a file under data/).
    std::string namePoolsFile;

    void awake() override;
    void update() override;

    void answernator();
    void SendAnswerToController();
    void WalkingDetailes();
    void walking();

private:
    Task answernatorQueShadow();
    void loadNamePools();
};

}  // namespace velun
