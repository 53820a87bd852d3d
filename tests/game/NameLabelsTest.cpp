// The avatars' labels as the data lays them out, measured in the real face: each name and score on
// its plate, the plates clear of each other, of the other avatars' eyes, of the question card and
// of the screen's edges, in every seat layout and on the podium, however the seats are jittered
// (the labels keep to their seat; the avatar moves under them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Json.h"
#include "platform/Utf8.h"
#include "platform/fribidi/FribidiShaper.h"
#include "platform/sdl/FontSet.h"
#include "players/playersDetailes.h"

namespace velun {
namespace {

constexpr float kJitter = 0.3f;        // the seat layout's random offset, either way
constexpr float kNameTilt = 3.0f;      // degrees a name is turned at most
constexpr float kPi = 3.14159265f;

Json readData(const std::string& file) {
    std::ifstream in(std::string(VELUN_SOURCE_DIR) + "/data/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, true, true);
}

const Json& child(const Json& node, const std::string& name) {
    for (const Json& c : node["children"])
        if (c.value("name", "") == name) return c;
    throw std::runtime_error("no child " + name);
}

const Json& component(const Json& node, const std::string& cls) {
    for (const Json& c : node["components"])
        if (c.value("class", "") == cls) return c;
    throw std::runtime_error("no component " + cls);
}

struct Box {
    float x, y, halfW, halfH;
    bool meets(const Box& o) const { return std::fabs(x - o.x) < halfW + o.halfW && std::fabs(y - o.y) < halfH + o.halfH; }
    float top() const { return y + halfH; }
    float bottom() const { return y - halfH; }
};

// What the data says of the labels, in world units relative to the seat.
struct Labels {
    float nameHeights[2], scoreHeight;
    float frontName, frontScore;         // a seat with the row behind over its head
    float namePlate, namePlateHeight;    // the widest plate a name of ten characters gets
    float scorePlate, scorePlateHeight;  // two digits: a match pays at most 45 points
    float hatTop, bottom, halfWidth;     // the avatar's own outline

    // The plates a seat's labels cover: a name as wide as its room lets it be.
    std::vector<Box> of(float x, float y, bool upper, bool front, float room) const {
        const float name = std::min(namePlate, room);
        const float tilt = std::sin(kNameTilt * kPi / 180) * name / 2;
        return {{x, y + (front ? frontName : nameHeights[upper ? 1 : 0]), name / 2, namePlateHeight / 2 + tilt},
                {x, y + (front ? frontScore : scoreHeight), scorePlate / 2, scorePlateHeight / 2}};
    }
    // The eyes of the avatar, wherever its jitter puts it.
    Box eyes(float x, float y) const { return {x, y + 0.225f, 0.3f + kJitter, 0.175f + kJitter}; }
    // The avatar, wherever its jitter puts it.
    Box avatar(float x, float y) const {
        return {x, y + (hatTop + bottom) / 2, halfWidth + kJitter, (hatTop - bottom) / 2 + kJitter};
    }
};

struct Scene {
    std::vector<std::vector<Vec3>> layouts;  // entry n-1: n avatars
    std::vector<Vec3> podium;
    float halfWidth, halfHeight;  // the world at 540 x 960
    float cardBottom;             // the question card's lower edge, in the world
    float podiumWordsTop;         // the podium's words' upper edge
};

std::vector<Vec3> places(const Json& list) {
    std::vector<Vec3> out;
    for (const Json& p : list) out.push_back({p[0].get<float>(), p[1].get<float>(), 0});
    return out;
}

class NameLabels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(FontSet::defaultDirectory() + "/Vazirmatn-FD-Bold.ttf"))
            GTEST_SKIP() << "Vazirmatn is not installed (scripts/setup.sh)";
        const Json avatar = readData("templates/avatarAi.json");
        const Json& record = component(avatar, "playersDetailes");
        charWidth = record["fPlateCharWidth"].get<float>();
        padding = record["fPlatePadding"].get<float>();
        const Json& name = child(avatar, "nick name");
        const Json& score = child(avatar, "score");
        nameSize = component(name, "Text")["fontSize"].get<float>();
        scoreSize = component(score, "Text")["fontSize"].get<float>();
        labels.nameHeights[0] = record["fNameHeights"][0].get<float>();
        labels.nameHeights[1] = record["fNameHeights"][1].get<float>();
        labels.scoreHeight = record["fScoreHeight"].get<float>();
        labels.frontName = record["fFrontNameHeight"].get<float>();
        labels.frontScore = record["fFrontScoreHeight"].get<float>();
        labels.namePlate = labelPlateWidth(10, charWidth, padding);
        labels.namePlateHeight = component(child(name, "plate"), "Sprite")["size"][1].get<float>();
        labels.scorePlate = labelPlateWidth(2, charWidth, padding);
        labels.scorePlateHeight = component(child(score, "plate"), "Sprite")["size"][1].get<float>();
        labels.hatTop = 0;
        labels.halfWidth = component(child(avatar, "body"), "Sprite")["size"][0].get<float>() / 2;
        for (const Json& skin : child(avatar, "skins")["children"]) {
            const Json& hat = child(skin, "hat");
            const Json& size = component(hat, "Sprite")["size"];
            labels.hatTop = std::max(labels.hatTop, hat["position"][1].get<float>() + size[1].get<float>() / 2);
            labels.halfWidth = std::max(labels.halfWidth, size[0].get<float>() / 2);
        }
        const Json& shadow = child(avatar, "shadow");
        labels.bottom = shadow["position"][1].get<float>() - component(shadow, "Sprite")["size"][1].get<float>() / 2;

        const Json game = readData("scenes/game.json");
        const Json slot = readData("templates/questionSlot.json");
        for (Json o : game["objects"]) {
            // The camera is the one every scene names.
            if (o.contains("template")) o = readData("templates/" + o["template"].get<std::string>() + ".json");
            const std::string n = o.value("name", "");
            if (n == "players") {
                for (const Json& l : component(o, "playersParent")["playersPositions"]) scene.layouts.push_back(places(l["positions"]));
                scene.podium = places(component(o, "playersParent")["playersPositionsWin"]);
            } else if (n == "Main Camera") {
                scene.halfHeight = component(o, "Camera")["orthoSize"].get<float>();
                scene.halfWidth = scene.halfHeight * 540 / 960;
            }
        }
        for (const Json& o : game["objects"])
            if (o.value("name", "") == "ui") {
                const float unit = 2 * scene.halfHeight / component(o, "Canvas")["reference"][1].get<float>();
                const float cardY = child(o, "questions")["position"][1].get<float>();
                const float cardHalf = component(child(slot, "panel"), "UiImage")["size"][1].get<float>() / 2;
                scene.cardBottom = (cardY - cardHalf) * unit;
                const Json& words = child(o, "podium");
                // Two lines at most: the place and, on a tie, the rule that split it.
                scene.podiumWordsTop = (words["position"][1].get<float>() + component(words, "UiText")["fontSize"].get<float>()) * unit;
            }
    }

    // The width of a shaped text drawn `size` units high, as the renderer draws it.
    float widthOf(const std::string& shaped, float size) {
        const int points = 60;
        const float line = static_cast<float>(fonts.metrics(points, true).height);
        return static_cast<float>(fonts.lineWidth(shaped, points, true)) / line * size;
    }

    // As the seat layout decides: the row behind over the head, and the room a name has.
    static bool front(const std::vector<Vec3>& seats, std::size_t k) {
        for (const Vec3& o : seats)
            if (o.y - seats[k].y > 0.5f && o.y - seats[k].y < 2.6f && std::fabs(o.x - seats[k].x) < 1.6f) return true;
        return false;
    }
    static bool alternates(const std::vector<Vec3>& seats, std::size_t k) {
        if (front(seats, k)) return false;
        for (std::size_t j = 0; j < seats.size(); ++j)
            if (j != k && std::fabs(seats[j].y - seats[k].y) <= 0.5f && std::fabs(seats[j].x - seats[k].x) < 2.4f) return true;
        return false;
    }
    static float room(const std::vector<Vec3>& seats, std::size_t k) {
        const bool alternating = alternates(seats, k);
        float r = 1e9f;
        for (std::size_t j = 0; j < seats.size(); ++j)
            if (j != k && std::fabs(seats[j].y - seats[k].y) <= 0.5f && (!alternating || j % 2 == k % 2))
                r = std::min(r, std::fabs(seats[j].x - seats[k].x));
        return r < 1e8f ? r - 0.12f : 1e9f;
    }
    std::vector<Box> labelsOf(const std::vector<Vec3>& seats, std::size_t k) const {
        return labels.of(seats[k].x, seats[k].y, alternates(seats, k) && k % 2 == 1, front(seats, k), room(seats, k));
    }

    // Every pair of labels, and every label over another avatar's eyes, in one layout.
    void expectClear(const std::string& what, const std::vector<Vec3>& seats, float top) {
        for (std::size_t a = 0; a < seats.size(); ++a) {
            const auto mine = labelsOf(seats, a);
            for (const Box& l : mine) {
                if (!front(seats, a))
                    EXPECT_GE(l.bottom(), seats[a].y + labels.hatTop + kJitter) << what << ", seat " << a << ": a label over its own hat";
                EXPECT_LE(l.top(), top) << what << ", seat " << a << ": a label under the card or off the top";
                EXPECT_LE(std::fabs(l.x) + l.halfW, scene.halfWidth + 1e-4f) << what << ", seat " << a << ": a label off the side";
            }
            EXPECT_FALSE(mine[0].meets({mine[1].x, mine[1].y, 0, mine[1].halfH})) << what << ", seat " << a << ": its name on its score";
            for (std::size_t b = 0; b < seats.size(); ++b) {
                if (b == a) continue;
                const auto theirs = labelsOf(seats, b);
                for (std::size_t i = 0; i < mine.size(); ++i)
                    for (std::size_t j = 0; j < theirs.size(); ++j)
                        EXPECT_FALSE(mine[i].meets(theirs[j])) << what << ": seats " << a << " and " << b << " (labels " << i << ", " << j << ") can meet";
                for (const Box& l : mine)
                    EXPECT_FALSE(l.meets(labels.eyes(seats[b].x, seats[b].y))) << what << ": a label of seat " << a << " on the eyes of seat " << b;
            }
        }
    }

    FontSet fonts{FontSet::defaultFiles(FontSet::defaultDirectory())};
    FribidiShaper shaper;
    float charWidth = 0, padding = 0, nameSize = 0, scoreSize = 0;
    Labels labels{};
    Scene scene{};
};

TEST_F(NameLabels, EveryNameAnOpponentCanCarryAndEveryScoreFitsItsPlate) {
    float widest = 0;
    std::string widestName;
    for (const Json& pool : readData("content/names.json")["BoyGirlsss"])
        for (const auto& name : pool["names"]) {
            const std::string n = name.get<std::string>();
            for (const auto& symbol : pool["symboles"]) {
                const std::string s = symbol.get<std::string>();
                for (const std::string& decorated : {n, n + s, s + n + s}) {
                    const std::string shown = shaper.shape(std::string(leadingCodePoints(decorated, 10)));
                    const float width = widthOf(shown, nameSize);
                    EXPECT_LE(width, labelPlateWidth(codePointCount(shown), charWidth, padding) - 0.05f)
                        << "\"" << decorated << "\" is wider than its plate";
                    if (width > widest) widest = width, widestName = decorated;
                }
            }
        }
    EXPECT_LE(widest, labels.namePlate) << widestName;
    for (int points = 0; points <= 45; ++points) {
        const std::string shown = shaper.shape(std::to_string(points));
        EXPECT_LE(widthOf(shown, scoreSize), labelPlateWidth(codePointCount(shown), charWidth, padding) - 0.05f) << points;
    }
}

TEST_F(NameLabels, LabelsNeverMeetInAnySeatLayoutNorOnThePodium) {
    ASSERT_EQ(scene.layouts.size(), 10u);
    for (std::size_t n = 1; n <= scene.layouts.size(); ++n) {
        ASSERT_EQ(scene.layouts[n - 1].size(), n);
        expectClear(std::to_string(n) + " seats", scene.layouts[n - 1], scene.cardBottom);
    }
    // The podium holds every avatar there can be; no card is shown over it.
    expectClear("the podium", scene.podium, scene.halfHeight);
    for (std::size_t k = 0; k < scene.podium.size(); ++k) {
        EXPECT_GE(scene.podium[k].y + labels.bottom - kJitter, scene.podiumWordsTop) << "podium place " << k << " stands under the words";
        for (const Box& l : labelsOf(scene.podium, k))
            EXPECT_GE(l.bottom(), scene.podiumWordsTop) << "podium place " << k << ": a label under the words";
    }
}

}  // namespace
}  // namespace velun
