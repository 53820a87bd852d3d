#include "match/playersParent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Engine.h"
#include "players/CrownClown.h"
#include "players/playersDetailes.h"

namespace velun {

playersParent* playersParent::instance = nullptr;

std::string decimalText(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

float speedKey(float fDelay) {
    // Cut, never padded: padding a short text with "1" digits made a whole number (an avatar that
    // never answered keeps 1) outrank every answer, and 12.5 outrank 12.505.
    const std::string cut = decimalText(fDelay).substr(0, 6);
    return std::strtof(cut.c_str(), nullptr);
}

void playersParent::scorenator() {
    iScoreList.clear();
    fDelayList.clear();
    sScoreDelayList.clear();
    gPlayers.clear();
    Object& me = object();
    for (auto& child : me.children()) {
        auto* pd = child->get<playersDetailes>();
        const int s = pd ? std::max(0, pd->iScore) : 0;
        const float d = speedKey(pd ? pd->fDelay : 1.0f);
        iScoreList.push_back(s);
        fDelayList.push_back(d);
        child->name = std::to_string(s) + "-" + decimalText(d);
    }
    std::sort(iScoreList.begin(), iScoreList.end());
    std::sort(fDelayList.begin(), fDelayList.end());
    for (int s : iScoreList)
        for (float d : fDelayList) {
            const std::string label = std::to_string(s) + "-" + decimalText(d);
            if (std::find(sScoreDelayList.begin(), sScoreDelayList.end(), label) == sScoreDelayList.end())
                sScoreDelayList.push_back(label);
        }
    for (const auto& label : sScoreDelayList)
        for (auto& child : me.children())
            if (child->name == label) gPlayers.emplace_back(child.get());
    for (auto& p : gPlayers)
        if (p) p->setAsFirstSibling();
    if (me.childCount() > 0) {
        Object* first = me.child(0);
        Object* last = me.child(me.childCount() - 1);
        if (CrownClown::crown) CrownClown::crown->target = first->find("score");
        if (CrownClown::clown) CrownClown::clown->target = last->find("score");
    }
    positionator();
}

Vec3 seatPlace(const std::vector<playersPositions>& layouts, const std::vector<Vec3>& win, std::size_t n, std::size_t k) {
    if (n >= 1 && n <= layouts.size() && k < layouts[n - 1].positions.size()) return layouts[n - 1].positions[k];
    // More avatars than the room's layouts hold (a leaver still seated beside its replacement):
    // the podium's places, which hold the largest crowd, rather than nobody laid out.
    if (k < win.size()) return win[k];
    if (!win.empty()) return win.back() + Vec3{0, -1.8f * static_cast<float>(k + 1 - win.size()), 0};
    return {};
}

namespace {

// A seat with another seat close above it: the row behind stands over its head.
bool inFrontRow(const std::vector<Vec3>& seats, std::size_t k) {
    for (const Vec3& other : seats)
        if (other.y - seats[k].y > 0.5f && other.y - seats[k].y < 2.6f && std::fabs(other.x - seats[k].x) < 1.6f) return true;
    return false;
}

// Neighbours on one row closer than the widest name take turns on the two lines; a seat with room
// keeps its name on the lower line, close to its head.
constexpr float kWidestName = 2.4f;
bool alternates(const std::vector<Vec3>& seats, std::size_t k) {
    for (std::size_t j = 0; j < seats.size(); ++j)
        if (j != k && std::fabs(seats[j].y - seats[k].y) <= 0.5f && std::fabs(seats[j].x - seats[k].x) < kWidestName) return true;
    return false;
}

// How wide a seat's name may be: to its nearest neighbours on the same line, less a gap.
float nameRoom(const std::vector<Vec3>& seats, std::size_t k, bool alternating) {
    float room = 1e9f;
    for (std::size_t j = 0; j < seats.size(); ++j) {
        if (j == k || std::fabs(seats[j].y - seats[k].y) > 0.5f) continue;
        // Neighbours on the other line of an alternating row do not meet this name.
        if (alternating && (j % 2) != (k % 2)) continue;
        room = std::min(room, std::fabs(seats[j].x - seats[k].x));
    }
    return room < 1e8f ? room - 0.12f : 0;
}

}  // namespace

void playersParent::layOut(const std::vector<Vec3>& seats) {
    Object& me = object();
    Random& random = engine().random();
    for (std::size_t k = 0; k < me.childCount() && k < seats.size(); ++k) {
        auto* pd = me.child(k)->get<playersDetailes>();
        if (!pd) continue;
        const Vec3 p = seats[k];
        const float dx = random.range(-0.3f, 0.3f);
        const float dy = random.range(-0.3f, 0.3f);
        pd->targetPosition = {p.x + dx, p.y + dy, 0};
        // The labels keep to the seat's own lines and column; neighbours' names alternate between them.
        const bool front = inFrontRow(seats, k);
        const bool turns = !front && alternates(seats, k);
        pd->seatLabels(turns && k % 2 == 1, -dy, front, -dx, nameRoom(seats, k, turns));
        pd->flipX();
    }
}

void playersParent::positionator() {
    const std::size_t n = object().childCount();
    std::vector<Vec3> seats;
    for (std::size_t k = 0; k < n; ++k) seats.push_back(seatPlace(playersPositions_, playersPositionsWin, n, k));
    layOut(seats);
}

void playersParent::positionatorWin() {
    const std::size_t n = std::min(object().childCount(), playersPositionsWin.size());
    layOut({playersPositionsWin.begin(), playersPositionsWin.begin() + static_cast<std::ptrdiff_t>(n)});
}

}  // namespace velun
