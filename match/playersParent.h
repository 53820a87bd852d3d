#pragma once
#include <string>
#include <vector>

#include "match/playersPositions.h"
#include "platform/Component.h"

namespace velun {

// The parent of every seated avatar; its child order is the rank order.
class playersParent : public Component {
public:
    static playersParent* instance;

    std::vector<playersPositions> playersPositions_;
    std::vector<Vec3> playersPositionsWin;
    std::vector<int> iScoreList;
    std::vector<float> fDelayList;
    std::vector<std::string> sScoreDelayList;
    std::vector<Ref<Object>> gPlayers;

    void scorenator();
    void positionator();
    void positionatorWin();

private:
    // Each avatar, in rank order, to its seat with the seat layout's jitter; its labels to the seat.
    void layOut(const std::vector<Vec3>& seats);
};

// Where the avatar of rank k stands when n avatars are seated.
Vec3 seatPlace(const std::vector<playersPositions>& layouts, const std::vector<Vec3>& win, std::size_t n, std::size_t k);
// The ranking's speed key: the number read back from the first six characters of its text.
float speedKey(float fDelay);
// The decimal form used for keys and labels: at most 7 significant digits ("12.5", "1").
std::string decimalText(float value);

}  // namespace velun
