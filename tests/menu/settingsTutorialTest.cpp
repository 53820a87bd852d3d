#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "menu/tController.h"
#include "menu/uiBtnsSetting.h"
#include "platform/AudioSource.h"
#include "platform/UiText.h"
#include "stage/MusicManager.h"
#include "tests/menu/MenuSession.h"

namespace velun::test {
namespace {

const char* const kRow[] = {"tutorial", "music", "sounds", "vibration", "quit"};

std::string row(const std::string& item) { return "ui/settings/" + item; }

bool muteShown(MenuSession& m, const std::string& item) { return m.find(row(item) + "/mute")->activeSelf(); }

int plays(MenuSession& m, const std::string& clip) {
    int n = 0;
    for (auto& p : m.session.audio.plays())
        if (p.clip == clip) ++n;
    return n;
}

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        returningUser(store, 60, 0);
        m = std::make_unique<MenuSession>(store);
        m->waitForMenu();
    }
    void unfold() {
        m->tap(row("gear"));
        m->run(0.8);
    }
    MemoryProfileStore store;
    std::unique_ptr<MenuSession> m;
};

TEST_F(Settings, TheRowUnfoldsOneButtonAtATimeAndATouchBesideItFoldsItAgain) {
    Object* catcher = m->find(row("catcher"));
    EXPECT_FALSE(catcher->activeSelf());
    m->tap(row("gear"));
    EXPECT_TRUE(uiBtnsSetting::instance->isOnOff);
    auto shown = [&] {
        int n = 0;
        for (auto& e : uiBtnsSetting::instance->uiElements) n += e->getBool("anim");
        return n;
    };
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(shown(), k);
        EXPECT_FALSE(catcher->activeSelf());
        m->run(0.1);
    }
    EXPECT_TRUE(catcher->activeSelf());

    m->tap(row("catcher"));
    EXPECT_FALSE(uiBtnsSetting::instance->isOnOff);
    m->run(0.55);
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(catcher->activeSelf());
}

TEST_F(Settings, SoundsOffSilencesCuesAndToastsButNotVibration) {
    unfold();
    m->tap(row("sounds"));
    EXPECT_EQ(store.getInt("sounds"), 1);
    EXPECT_TRUE(muteShown(*m, "sounds"));
    m->session.audio.clearPlays();
    const double t = m->now();
    m->tap(row("music"));
    m->tap(row("music"));
    m->tap(row("catcher"));
    m->run(0.6);
    m->tap("ui/rooms/room10/room10");  // locked: a toast
    m->run(0.2);
    const auto cues = m->events("cue", t);
    ASSERT_EQ(cues.size(), 3u);
    for (auto& c : cues) EXPECT_FALSE(c["sounds"].get<bool>()) << c["name"];
    EXPECT_EQ(m->toasts(t).size(), 1u);
    EXPECT_EQ(plays(*m, "click"), 0);
    EXPECT_EQ(plays(*m, "notif"), 0);
    EXPECT_EQ(m->events("vibrate", t).size(), 3u);

    unfold();
    m->tap(row("sounds"));
    EXPECT_EQ(store.getInt("sounds"), 0);
    EXPECT_FALSE(muteShown(*m, "sounds"));
    m->tap(row("vibration"));
    EXPECT_EQ(plays(*m, "click"), 1);
}

TEST_F(Settings, VibrationOffKeepsTheSoundOfPresses) {
    unfold();
    m->tap(row("vibration"));
    EXPECT_EQ(store.getInt("vibrates"), 1);
    EXPECT_TRUE(muteShown(*m, "vibration"));
    m->session.audio.clearPlays();
    const double t = m->now();
    m->tap(row("music"));
    m->tap(row("music"));
    EXPECT_EQ(m->cues("click", t), 2);
    EXPECT_EQ(plays(*m, "click"), 2);
    EXPECT_TRUE(m->events("vibrate", t).empty());
}

TEST_F(Settings, MusicOffStopsTheMusicAndOnRestartsItAtItsLevelEvenWhenDucked) {
    MusicManager* mm = MusicManager::instance;
    unfold();
    m->tap(row("music"));
    EXPECT_EQ(store.getInt("music"), 1);
    EXPECT_TRUE(muteShown(*m, "music"));
    EXPECT_FALSE(mm->myAudio->enabled());
    mm->fVolume = 0.1f;
    m->session.audio.clearPlays();
    m->tap(row("music"));
    EXPECT_EQ(store.getInt("music"), 0);
    EXPECT_FALSE(muteShown(*m, "music"));
    EXPECT_TRUE(mm->myAudio->enabled());
    EXPECT_FLOAT_EQ(mm->fVolume, mm->fVolumeTarget);
    EXPECT_EQ(plays(*m, "music"), 1);
}

TEST_F(Settings, QuitEndsTheApplication) {
    unfold();
    EXPECT_FALSE(m->session.lifecycle.quitRequested());
    m->tap(row("quit"));
    EXPECT_TRUE(m->session.lifecycle.quitRequested());
}

TEST(SettingsMarkers, FollowTheStoredSwitchesWhenTheMenuIsCreated) {
    MemoryProfileStore store;
    returningUser(store, 60, 0);
    store.setInt("music", 1);
    store.setInt("vibrates", 1);
    MenuSession m(store);
    EXPECT_TRUE(muteShown(m, "music"));
    EXPECT_FALSE(muteShown(m, "sounds"));
    EXPECT_TRUE(muteShown(m, "vibration"));
    EXPECT_FALSE(MusicManager::instance->myAudio->enabled());
}

std::string caption(MenuSession& m) { return m.find("ui/tutorial/next/caption")->get<UiText>()->text; }

TEST(Tutorial, OpensOnTheFirstStartGoesCardByCardAndClosesOnTheLast) {
    MemoryProfileStore store;
    MenuSession m(store);
    m.waitForMenu();
    tController* t = tController::instance;
    MusicManager* mm = MusicManager::instance;
    const int cards = static_cast<int>(t->gifCards.size());
    ASSERT_GE(cards, 3);
    ASSERT_EQ(t->nextTxt.size(), 2u);
    EXPECT_TRUE(t->isOnOff);
    EXPECT_TRUE(t->background->blocksInput);
    EXPECT_FLOAT_EQ(mm->fVolume, 0.1f);
    EXPECT_EQ(caption(m), m.shaped(t->nextTxt[0]));
    EXPECT_TRUE(t->gifCards[0]->object().activeSelf());

    const double t0 = m.now();
    m.tap("ui/rooms/room5/room5");  // the backdrop takes the touch
    EXPECT_EQ(m.cues("click", t0), 0);

    for (int k = 1; k < cards; ++k) {
        m.tap("ui/tutorial/next");
        m.run(0.5);
        EXPECT_EQ(t->iGifCards, k);
        EXPECT_TRUE(t->gifCards[k]->object().activeSelf());
        EXPECT_FALSE(t->gifCards[k - 1]->object().activeSelf()) << "card " << k - 1 << " left";
        EXPECT_EQ(caption(m), m.shaped(t->nextTxt[k == cards - 1 ? 1 : 0])) << "card " << k;
    }
    m.tap("ui/tutorial/next");
    EXPECT_FALSE(t->isOnOff);
    EXPECT_FALSE(t->background->blocksInput);
    EXPECT_FLOAT_EQ(mm->fVolume, mm->fVolumeTarget);
    EXPECT_EQ(m.cues("gif cards", t0), cards);
    m.run(0.6);
    EXPECT_FALSE(t->background->object().activeSelf());
    EXPECT_FALSE(t->nextGo->object().activeSelf());
    for (auto& card : t->gifCards) EXPECT_FALSE(card->object().activeSelf());

    // From the settings it opens again at the first card with the first caption.
    m.tap("ui/settings/gear");
    m.run(0.8);
    m.tap("ui/settings/tutorial");
    m.run(0.5);
    EXPECT_TRUE(t->isOnOff);
    EXPECT_EQ(t->iGifCards, 0);
    EXPECT_TRUE(t->gifCards[0]->object().activeSelf());
    EXPECT_TRUE(t->nextGo->object().activeSelf());
    EXPECT_FALSE(t->nextGo->getBool("anim"));
    EXPECT_NE(t->nextGo->currentState(), "out");
    EXPECT_EQ(caption(m), m.shaped(t->nextTxt[0]));
}

// A finger drawn across the screen from one point to another, held a few frames.
void swipe(MenuSession& m, float fromX, float toX) {
    const float y = 480;
    m.engine().queuePointer({PointerEvent::Type::Down, fromX, y});
    m.session.step();
    m.engine().queuePointer({PointerEvent::Type::Move, (fromX + toX) / 2, y});
    m.session.step();
    m.engine().queuePointer({PointerEvent::Type::Up, toX, y});
    m.session.step();
}

TEST(Tutorial, SwipesTurnTheCardsBothWaysAndSkipLeavesFromAnyCard) {
    MemoryProfileStore store;
    MenuSession m(store);
    m.waitForMenu();
    tController* t = tController::instance;
    ASSERT_TRUE(t->isOnOff);
    ASSERT_TRUE(t->skip && t->skip->activeSelf());
    swipe(m, 120, 420);  // rightward: the next card in a right-to-left book
    m.run(0.5);
    EXPECT_EQ(t->iGifCards, 1);
    EXPECT_TRUE(t->gifCards[1]->object().activeSelf());
    swipe(m, 420, 120);  // leftward: back
    m.run(0.5);
    EXPECT_EQ(t->iGifCards, 0);
    EXPECT_TRUE(t->gifCards[0]->object().activeSelf());
    EXPECT_FALSE(t->gifCards[1]->object().activeSelf());
    swipe(m, 300, 330);  // too short to be a swipe
    EXPECT_EQ(t->iGifCards, 0);

    m.tap("ui/tutorial/skip");
    EXPECT_FALSE(t->isOnOff);
    EXPECT_FALSE(t->background->blocksInput);
    m.run(0.8);
    EXPECT_FALSE(t->skip->activeSelf());
    for (auto& card : t->gifCards) EXPECT_FALSE(card->object().activeSelf());
    EXPECT_FALSE(t->background->object().activeSelf());
}

TEST(Tutorial, OpenedFromTheSettingsFoldsTheRowAway) {
    MemoryProfileStore store;
    returningUser(store, 50, 0);
    MenuSession m(store);
    m.waitForMenu();
    m.tap("ui/settings/gear");
    m.run(0.8);
    ASSERT_TRUE(uiBtnsSetting::instance->isOnOff);
    m.tap("ui/settings/tutorial");
    m.run(1);
    EXPECT_TRUE(tController::instance->isOnOff);
    EXPECT_FALSE(uiBtnsSetting::instance->isOnOff);
    EXPECT_FALSE(m.find(row("catcher"))->activeSelf());
}

Json readJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return Json::parse(s.str(), nullptr, true, true);
}

// The scene carries the tutorial's words as the content file has them.
TEST(Tutorial, CardsSayWhatTheContentFileSays) {
    const Json content = readJson(std::string(VELUN_SOURCE_DIR) + "/data/content/tutorial.json");
    const Json scene = readJson(std::string(VELUN_SOURCE_DIR) + "/data/scenes/menu.json");
    const Json* tutorial = nullptr;
    for (auto& root : scene["objects"])
        if (root.value("name", "") == "ui")
            for (auto& child : root["children"])
                if (child["name"] == "tutorial") tutorial = &child;
    ASSERT_NE(tutorial, nullptr);
    auto text = [](const Json& o, const std::string& name) -> std::string {
        for (auto& c : o["children"])
            if (c["name"] == name) return c["components"][0]["text"];
        for (auto& c : o["children"])
            if (c.contains("children"))
                for (auto& cc : c["children"])
                    if (cc["name"] == name) return cc["components"][0]["text"];
        return "";
    };
    const Json& cards = content["gifCards"];
    std::size_t k = 0;
    for (auto& child : (*tutorial)["children"]) {
        if (child["name"] != "card" + std::to_string(k)) continue;
        ASSERT_LT(k, cards.size());
        EXPECT_EQ(text(child, "title"), cards[k]["title"]);
        std::string lines;
        for (auto& l : cards[k]["lines"]) lines += (lines.empty() ? "• " : "\n\n• ") + l.get<std::string>();
        EXPECT_EQ(text(child, "text"), lines) << "card " << k;
        ++k;
    }
    EXPECT_EQ(k, cards.size());
    EXPECT_EQ((*tutorial)["components"][0]["nextTxt"], content["nextTxt"]);
}

TEST(PersistentRoot, OneSurvivesEachReloadAndTheCopyAReloadBringsStaysHidden) {
    MemoryProfileStore store;
    returningUser(store, 60, 0);
    MenuSession m(store);
    const auto first = m.engine().findAllWithTag("uiDetailes");
    ASSERT_EQ(first.size(), 1u);
    Ref<Object> root = first[0];
    EXPECT_TRUE(m.session.lifecycle.keptAwake());
    for (int reload = 0; reload < 2; ++reload) {
        m.engine().loadScene("menu");
        m.session.step();
        m.session.step();
        ASSERT_TRUE(root) << "reload " << reload;
        const auto live = m.engine().findAllWithTag("uiDetailes");
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live[0], root.get());
        int copies = 0;
        for (auto& r : m.engine().roots()) copies += r->tag == "uiDetailes";
        EXPECT_EQ(copies, 2) << "the hidden copy of an earlier reload went with its scene";
    }
}

}  // namespace
}  // namespace velun::test
