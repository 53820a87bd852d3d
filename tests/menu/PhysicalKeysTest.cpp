#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "freecoins/fcDaily.h"
#include "match/controller.h"
#include "menu/ShopRules.h"
#include "menu/keyboard.h"
#include "menu/tController.h"
#include "menu/uiBtnsSetting.h"
#include "platform/Utf8.h"
#include "players/player.h"
#include "tests/menu/MenuSession.h"

namespace velun::test {
namespace {

// One key in its own frame; whether anything took it.
bool key(MenuSession& m, KeyEvent::Kind kind, const std::string& text = "") {
    std::optional<bool> taken;
    m.engine().queueKey({kind, text, [&](bool t) { taken = t; }});
    m.session.step();
    EXPECT_TRUE(taken.has_value()) << "the key was never answered";
    return taken.value_or(false);
}

bool keyboardOpen() { return keyboard::instance && keyboard::instance->isOnOff; }

TEST(PhysicalKeys, TypeTheNicknameAsTheKeysWouldAndConfirmWithEnter) {
    MemoryProfileStore store;
    returningUser(store, 500, 1);
    store.setString("velun-playername", "player");
    MenuSession m(store);
    m.waitForMenu();
    // Nothing open: nothing takes the text.
    EXPECT_FALSE(key(m, KeyEvent::Kind::Text, "س"));
    m.tap("ui/skinShop/editName");
    m.run(1);
    ASSERT_TRUE(keyboardOpen());

    const double before = m.now();
    EXPECT_TRUE(key(m, KeyEvent::Kind::Text, "سارا"));
    EXPECT_EQ(keyboard::instance->nickname, "سارا");
    EXPECT_TRUE(m.toasts(before).empty());
    // An Arabic layout's yeh and kaf, and digits of any script, come out as the keys write them.
    key(m, KeyEvent::Kind::Text, "\u064A\u0643");
    key(m, KeyEvent::Kind::Text, "1\u0662");
    EXPECT_EQ(keyboard::instance->nickname, "سارایک۱۲");
    // Letters of another layout are not on the keys: left out, and the player is told once.
    const double latin = m.now();
    key(m, KeyEvent::Kind::Text, "Ali");
    key(m, KeyEvent::Kind::Text, "b");
    EXPECT_EQ(keyboard::instance->nickname, "سارایک۱۲");
    EXPECT_EQ(m.toasts(latin), std::vector<std::string>{"نام را با حروف فارسی بنویس :)"});
    // Typing stops at ten characters, as on the keys.
    key(m, KeyEvent::Kind::Text, "دهمیازده");
    EXPECT_EQ(utf16Length(keyboard::instance->nickname), kNicknameMax);

    EXPECT_TRUE(key(m, KeyEvent::Kind::Backspace));
    EXPECT_EQ(keyboard::instance->nickname, "سارایک۱۲د");
    EXPECT_TRUE(key(m, KeyEvent::Kind::Enter));
    EXPECT_EQ(store.getString("velun-playername"), "سارایک۱۲د");
    EXPECT_EQ(store.getInt("velun-coins"), 500);  // the first name is free
    EXPECT_FALSE(keyboardOpen());
}

TEST(PhysicalKeys, EnterOnAShortNameWarnsAndKeepsTheKeyboard) {
    MemoryProfileStore store;
    returningUser(store, 500, 1);
    MenuSession m(store);
    m.waitForMenu();
    m.tap("ui/skinShop/editName");
    m.run(1);
    key(m, KeyEvent::Kind::Text, "س");
    const double before = m.now();
    key(m, KeyEvent::Kind::Enter);
    EXPECT_EQ(m.toasts(before), std::vector<std::string>{"نام کاربری باید بیشتر از ۱ حرف باشد :)"});
    EXPECT_TRUE(keyboardOpen());
}

// Escape, or the phone's back, closes what is open on top, one thing a press.
struct BackCase {
    std::string name;
    std::function<void(MenuSession&)> open;
    std::function<bool()> isOpen;
};
void PrintTo(const BackCase& c, std::ostream* out) { *out << c.name; }

class Back : public ::testing::TestWithParam<BackCase> {};

TEST_P(Back, ClosesWhatIsOpen) {
    MemoryProfileStore store;
    returningUser(store, 500, 1);
    store.setString("velun-playername", "سارا");
    MenuSession m(store);
    m.waitForMenu();
    EXPECT_FALSE(key(m, KeyEvent::Kind::Back)) << "with nothing open the back is the page's or the system's";
    GetParam().open(m);
    ASSERT_TRUE(GetParam().isOpen());
    EXPECT_TRUE(key(m, KeyEvent::Kind::Back));
    m.run(1.5);
    EXPECT_FALSE(GetParam().isOpen());
    EXPECT_EQ(store.getInt("velun-coins"), 500);
    EXPECT_EQ(store.getString("velun-playername"), "سارا");
}

INSTANTIATE_TEST_SUITE_P(
    Menu, Back,
    ::testing::Values(
        BackCase{"keyboard", [](MenuSession& m) { m.tap("ui/skinShop/editName"); m.run(1); key(m, KeyEvent::Kind::Text, "مینا"); },
                 keyboardOpen},
        BackCase{"settings", [](MenuSession& m) { m.tap("ui/settings/gear"); m.run(1); },
                 [] { return uiBtnsSetting::instance && uiBtnsSetting::instance->isOnOff; }},
        BackCase{"tutorial",
                 [](MenuSession& m) { m.tap("ui/settings/gear"); m.run(1); m.tap("ui/settings/tutorial"); m.run(1.5); },
                 [] { return tController::instance && tController::instance->isOnOff; }}),
    [](const auto& info) { return info.param.name; });

TEST(PhysicalKeys, BackOnTheDailyCardsWaitsForTheChoiceItsCooldownAlreadyPaid) {
    MemoryProfileStore store;
    returningUser(store, 500, 1);
    MenuSession m(store);
    m.waitForMenu();
    m.run(2);
    m.tap("ui/freeCoins/daily");
    m.run(1.5);
    ASSERT_TRUE(fcDaily::instance && fcDaily::instance->isOnOff);
    const double before = m.now();
    EXPECT_TRUE(key(m, KeyEvent::Kind::Back));
    m.run(1);
    EXPECT_TRUE(fcDaily::instance->isOnOff);
    EXPECT_EQ(m.toasts(before), std::vector<std::string>{"اول یکی از کارت‌ها را انتخاب کن :)"});
}

TEST(PhysicalKeys, BackInAMatchAsksToLeaveAndTwiceTakesTheQuestionBack) {
    MemoryProfileStore store;
    returningUser(store, 500, 1);
    MenuSession m(store, 2, -1, "room5", "game");
    ASSERT_TRUE(m.stepUntil([] { return player::instance; }, 60));
    m.run(0.5);
    Animator& confirm = *controller::instance->uiQuitGameOk;
    ASSERT_EQ(confirm.getInteger("anim"), 1);
    EXPECT_TRUE(key(m, KeyEvent::Kind::Back));
    EXPECT_EQ(confirm.getInteger("anim"), 2);
    EXPECT_TRUE(key(m, KeyEvent::Kind::Back));
    EXPECT_EQ(confirm.getInteger("anim"), 1);
    EXPECT_EQ(m.engine().sceneName(), "game");
}

TEST(TypedCharacters, AreCutIntoCharactersAndWrittenAsTheKeysWriteThem) {
    struct Case {
        const char* typed;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"سلام", {"س", "ل", "ا", "م"}},
        {"\u064A\u0649\u0643", {"ی", "ی", "ک"}},
        {"09", {"۰", "۹"}},
        {"\u0660\u0669", {"۰", "۹"}},
        {"?a", {"؟", "a"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(typedCharacters(c.typed), c.out) << c.typed;
}

}  // namespace
}  // namespace velun::test
