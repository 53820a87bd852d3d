// The names and scores over the avatars, checked frame by frame through every answering window of
// many seeded matches on the frame as drawn: nothing is drawn over the question, the timer or an
// answer's title; no plate lies under a title, the question card, another plate or off the screen;
// every plate holds its text as measured in the game's face; each score sits on its owner and on
// nobody else's eyes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessSession.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/OffscreenWindow.h"
#include "platform/sdl/SdlTextMeasure.h"
#include "match/answers.h"
#include "match/controller.h"
#include "match/qController.h"
#include "match/questions.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "players/aiPlayers.h"
#include "players/playersDetailes.h"

namespace velun::test {
namespace {

// A drawn rectangle: its corners as the item's matrix maps them (turned with it), and the box around them.
struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<Vec2> corners;  // empty: the box itself
    std::vector<Vec2> quad() const {
        return corners.empty() ? std::vector<Vec2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}} : corners;
    }
    // Whether the two turned rectangles overlap by more than `slack` (separating axes).
    bool meets(const Rect& o, float slack = 0) const {
        const auto a = quad(), b = o.quad();
        for (const auto* poly : {&a, &b})
            for (std::size_t i = 0; i < 4; ++i) {
                const Vec2 p = (*poly)[i], q = (*poly)[(i + 1) % 4];
                const float len = std::hypot(q.x - p.x, q.y - p.y);
                if (len < 1e-6f) continue;
                const Vec2 n{-(q.y - p.y) / len, (q.x - p.x) / len};
                float amin = 1e9f, amax = -1e9f, bmin = 1e9f, bmax = -1e9f;
                for (const Vec2& v : a) amin = std::min(amin, v.x * n.x + v.y * n.y), amax = std::max(amax, v.x * n.x + v.y * n.y);
                for (const Vec2& v : b) bmin = std::min(bmin, v.x * n.x + v.y * n.y), bmax = std::max(bmax, v.x * n.x + v.y * n.y);
                if (amax - slack <= bmin || bmax - slack <= amin) return false;
            }
        return true;
    }
    bool inside(const Rect& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
    float width() const { return corners.empty() ? x1 - x0 : std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y); }
    Vec2 centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

// The box that holds a w x h rectangle centred on the item's origin, as its matrix maps it.
Rect boxOf(const Mat4& m, float w, float h) {
    Rect r{1e9f, 1e9f, -1e9f, -1e9f, {}};
    for (auto [sx, sy] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
        const Vec3 p = m.transformPoint({sx * w, sy * h, 0});
        r.corners.push_back({p.x, p.y});
        r.x0 = std::min(r.x0, p.x), r.x1 = std::max(r.x1, p.x);
        r.y0 = std::min(r.y0, p.y), r.y1 = std::max(r.y1, p.y);
    }
    return r;
}

class MatchLabels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(FontSet::defaultDirectory() + "/Vazirmatn-FD-Bold.ttf"))
            GTEST_SKIP() << "Vazirmatn is not installed (scripts/setup.sh)";
    }

    Rect textBox(HeadlessSession& s, const DrawItem& item, float ppu) {
        const std::string key = item.text + "|" + std::to_string(item.fontSize) + "|" + std::to_string(ppu) + (item.bold ? "b" : "");
        auto it = widths_.find(key);
        if (it == widths_.end()) {
            float w = 0;
            for (float line : measure_.lineWidths(item.text, item.fontSize, ppu, item.bold)) w = std::max(w, line);
            it = widths_.emplace(key, w).first;
        }
        const float w = it->second;
        const auto lines = 1 + std::count(item.text.begin(), item.text.end(), '\n');
        return boxOf(item.transform, w, item.fontSize * static_cast<float>(lines));
    }

    std::map<std::string, float> widths_;
    FontSet fonts_{FontSet::defaultFiles(FontSet::defaultDirectory())};
    SdlTextMeasure measure_{fonts_};

    // Every fault of the frame, described; each once a match, at its first frame.
    void check(HeadlessSession& s, const std::string& when, std::map<std::string, std::string>& faults) {
        const DrawFrame frame = s.engine->drawFrame();
        const ViewMapping view = s.engine->view();
        const float ppu = view.pixelsPerUnit();
        const Vec3 lo = view.screenToWorld({0, view.height}), hi = view.screenToWorld({view.width, 0});
        const Rect screen{lo.x, lo.y, hi.x, hi.y, {}};
        auto fault = [&](const std::string& what) {
            // VELUN_LABEL_SHOTS=DIR keeps a picture of the frame where a fault first shows.
            if (faults.emplace(what, when).second && faults.size() <= 3)
                if (const char* dir = std::getenv("VELUN_LABEL_SHOTS")) {
                    OffscreenWindow shot({540, 960});
                    shot.screenshot(frame, std::string(dir) + "/" + when + ".png");
                }
        };

        std::vector<std::pair<std::size_t, Rect>> titles;
        std::vector<Rect> titlePlates;
        struct Plate {
            Rect box;
            const Object* label;
            std::string text;
            float textWidth;
        };
        std::vector<Plate> plates;
        for (std::size_t i = 0; i < frame.world.size(); ++i) {
            const DrawItem& item = frame.world[i];
            const Object* src = item.source;
            const Object* parent = src ? src->parent() : nullptr;
            if (!src || !parent || item.color.a < 0.5f) continue;
            if (parent->get<answers>() && parent->get<answers>()->iMode != 0) {
                if (src->name == "tittle" && item.kind == DrawKind::Text && !item.text.empty())
                    titles.push_back({i, textBox(s, item, ppu)});
                if (src->name == "plate") titlePlates.push_back(boxOf(item.transform, item.width, item.height));
            }
            if (item.kind == DrawKind::Sprite && src->name == "plate" && (parent->name == "nick name" || parent->name == "score") &&
                item.width > 0) {
                plates.push_back({boxOf(item.transform, item.width, item.height), parent, "", 0});
            }
        }
        for (const DrawItem& t : frame.world)
            if (t.kind == DrawKind::Text)
                for (Plate& p : plates)
                    if (t.source == p.label) p.text = t.text, p.textWidth = textBox(s, t, ppu).width();
        // Nothing is drawn over a title but the shadow's darkness, which hides the floor by design.
        for (const auto& [index, title] : titles)
            for (std::size_t j = index + 1; j < frame.world.size(); ++j) {
                const DrawItem& item = frame.world[j];
                if (item.sprite == "fx/darkness" || item.color.a < 0.05f) continue;
                const Rect box = item.kind == DrawKind::Text ? textBox(s, item, ppu) : boxOf(item.transform, item.width, item.height);
                if (box.meets(title, 0.01f)) fault((item.source ? item.source->path() : item.sprite) + " is drawn over a title");
            }
        // The question card, in the world.
        Rect card{};
        const DrawItem* question = nullptr;
        const DrawItem* timer = nullptr;
        std::size_t questionAt = 0, timerAt = 0;
        for (std::size_t i = 0; i < frame.canvas.size(); ++i) {
            const DrawItem& item = frame.canvas[i];
            const Object* src = item.source;
            const Object* slot = src && src->parent() ? src->parent() : nullptr;
            if (!slot) continue;
            if (auto* q = slot->get<questions>(); q && src->name == "panel") {
                const Rect c = boxOf(item.transform, item.width, item.height);
                const Vec3 a = view.screenToWorld(view.canvasToScreen({c.x0, c.y0}));
                const Vec3 b = view.screenToWorld(view.canvasToScreen({c.x1, c.y1}));
                card = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), {}};
            }
            if (auto* q = slot->get<questions>(); q && q->tittle && src == &q->tittle->object()) question = &item, questionAt = i;
            if (src->parent() && src->parent()->parent())
                if (auto* q = src->parent()->parent()->get<questions>(); q && q->slider && src == &q->slider->object())
                    timer = &item, timerAt = i;
        }
        if (!question || !timer) fault("the question or its timer is not drawn");
        for (auto [item, at] : {std::pair{question, questionAt}, std::pair{timer, timerAt}}) {
            if (!item) continue;
            const Rect box = item->kind == DrawKind::Text ? textBox(s, *item, view.canvasScale())
                                                          : boxOf(item->transform, item->width, item->height);
            for (std::size_t j = at + 1; j < frame.canvas.size(); ++j) {
                const DrawItem& over = frame.canvas[j];
                if (over.color.a < 0.05f || over.kind == DrawKind::Text) continue;
                if (boxOf(over.transform, over.width, over.height).meets(box, 0.5f))
                    fault((over.source ? over.source->path() : over.sprite) + " is drawn over the question or the timer");
            }
        }

        std::vector<const Object*> avatars;
        for (auto& p : controller::instance->gAllPlayers)
            if (p && p->activeInHierarchy()) avatars.push_back(p.get());
        // A walking avatar crosses the others and the titles (which stay on top); where it stands its
        // labels must be clear.
        auto standing = [](const Object* avatar) {
            const auto* pd = avatar->get<playersDetailes>();
            const Vec3 p = avatar->position();
            return pd && std::hypot(pd->targetPosition.x - p.x, pd->targetPosition.y - p.y) < 0.02f;
        };
        for (std::size_t i = 0; i < plates.size(); ++i) {
            const Plate& p = plates[i];
            const std::string name = p.label->parent()->name + "/" + p.label->name + " '" + p.text + "'";
            if (p.textWidth > p.box.width() + 0.01f) fault(name + " is wider than its plate");
            if (!standing(p.label->parent())) continue;
            if (!p.box.inside(screen)) fault(name + " leaves the screen");
            if (card.width() > 0 && p.box.meets(card)) fault(name + " lies under the question card");
            for (const Rect& t : titlePlates)
                if (p.box.meets(t)) fault(name + " lies on an answer's title");
            for (std::size_t j = i + 1; j < plates.size(); ++j)
                if (standing(plates[j].label->parent()) && p.box.meets(plates[j].box, 0.05f)) {
                    std::ostringstream at;
                    at << " (at " << p.box.centre().x << "," << p.box.centre().y << " and " << plates[j].box.centre().x << ","
                       << plates[j].box.centre().y << ")";
                    fault(name + " meets " + plates[j].label->parent()->name + "/" + plates[j].label->name + at.str());
                }
            if (p.label->name != "score") continue;
            const Object* owner = p.label->parent();
            const Vec2 c = p.box.centre();
            const Vec3 o = owner->position();
            // On its owner: within its outline (half a unit across, feet to hat) and a little more.
            if (std::fabs(c.x - o.x) > 0.9f || c.y < o.y - 1.6f || c.y > o.y + 2.75f) fault(name + " is away from its owner");
            for (const Object* other : avatars) {
                if (other == owner || !standing(other)) continue;
                const Vec3 e = other->position();
                if (p.box.meets({e.x - 0.3f, e.y + 0.05f, e.x + 0.3f, e.y + 0.4f, {}})) fault(name + " lies on " + other->name + "'s eyes");
            }
        }
    }

    // Runs the match to its end, checking every frame while the window is open.
    void play(const char* room, std::uint64_t seed, bool crowd, std::vector<std::string>& all, int& frames) {
        std::map<std::string, std::string> faults;
        MemoryProfileStore store;
        HeadlessSession s(store, seed, room, 0.7);
        bool crowded = false;
        const bool done = s.stepUntil([&] {
            if (s.finished() || !qController::instance) return true;
            if (crowd && !crowded && qController::instance->iQuestion == 1) {
                // Sure and wise opponents all walk to the right answer: one panel holds them all.
                for (auto& p : controller::instance->gAllPlayers)
                    if (auto* ai = p->get<aiPlayers>()) ai->intelligence = 10;
                crowded = true;
            }
            if (qController::instance->canPlayersAnswerTheQuestion) {
                std::ostringstream when;
                when << room << " seed " << seed << " t " << s.engine->time();
                check(s, when.str(), faults);
                ++frames;
            }
            auto* c = controller::instance;
            return s.finished() || (c->uiGetCoinsAndGoBackToMenuText && c->uiGetCoinsAndGoBackToMenuText->activeSelf());
        }, 600);
        EXPECT_TRUE(done) << room << " seed " << seed;
        for (const auto& [what, when] : faults) all.push_back(when + ": " + what);
    }
};

TEST_F(MatchLabels, NoLabelCoversWhatMustBeReadAndEachScoreSitsOnItsOwnerThroughEveryAnsweringWindow) {
    std::vector<std::string> faults;
    int frames = 0;
    const struct {
        const char* room;
        std::uint64_t seeds;
    } rooms[] = {{"room10", 8}, {"room5", 4}};
    for (const auto& r : rooms)
        for (std::uint64_t seed = 1; seed <= r.seeds; ++seed) play(r.room, seed, seed % 2 == 0, faults, frames);
    EXPECT_GT(frames, 12 * 4 * 60) << "the windows were not watched";
    std::string shown;
    for (std::size_t i = 0; i < faults.size() && i < 25; ++i) shown += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first:\n" << shown;
}

}  // namespace
}  // namespace velun::test
