#include <gtest/gtest.h>

#include "ShopStage.h"
#include "menu/ShopRules.h"
#include "menu/keyboard.h"
#include "menu/menuPlayer.h"

namespace velun::test {
namespace {

const char* const kTooShort = "نام کاربری باید بیشتر از ۱ حرف باشد :)";
const char* const kNoMoney = "پول کافی نداری :/";
const Color kTyping{30 / 255.0f, 64 / 255.0f, 175 / 255.0f, 1}, kBlack{0, 0, 0, 1};

struct Board {
    ShopStage& stage;
    Object& panel = stage.find("ui/keyboard");
    Object& letters = stage.find("ui/keyboard/sheet/alphabet");
    Object& symbols = stage.find("ui/keyboard/sheet/symbol");

    keyboard& kb() const { return *panel.get<keyboard>(); }
    WorldText& name() const { return *menuPlayer::instance->nickname; }
    std::string shaped(const std::string& s) const { return stage.shaped(s); }
    std::string caption() const { return kb().freeORpayText->text; }
    void typeAll(const std::vector<std::string>& keys) {
        for (const auto& k : keys) stage.type(k);
    }
    void confirm() { stage.tap(stage.find("ui/keyboard/sheet/keys/pay")); }
    void cancel() { stage.tap(stage.find("ui/keyboard/sheet/keys/cancel")); }
    void swap() { stage.tap(stage.find("ui/keyboard/sheet/keys/swap")); }
    void clear() { stage.tap(stage.find("ui/keyboard/sheet/keys/remove")); }
};

TEST(Keyboard, TheFirstNameIsFreeAndTheNextOpeningOffersAPaidOne) {
    ShopStage stage(60);
    Board b{stage};
    std::size_t mark = stage.traceSize();
    stage.openKeyboard();
    EXPECT_TRUE(b.kb().isOnOff);
    EXPECT_EQ(keyboard::instance, &b.kb());
    EXPECT_TRUE(b.letters.activeSelf());
    EXPECT_FALSE(b.symbols.activeSelf());
    EXPECT_EQ(b.caption(), stage.shaped(b.kb().freeORpay[0]));
    EXPECT_EQ(b.name().color, kTyping) << "readable over the pale sky, as the typing screen's check sees it";
    EXPECT_EQ(b.name().text, "player");  // the saved name stays until a key is typed
    bool opened = false;
    for (const Json& e : stage.events("cue", mark))
        opened = opened || (e["name"] == "animClouds on" && !e.contains("vibrate"));
    EXPECT_TRUE(opened);

    b.typeAll({"س", "ا", "ر", "ا"});
    EXPECT_EQ(b.kb().nickname, "سارا");
    EXPECT_EQ(b.name().text, b.shaped("سارا"));  // joined and in reading order, as every label
    mark = stage.traceSize();
    b.confirm();
    EXPECT_EQ(stage.store.getString("velun-playername"), "سارا");
    EXPECT_EQ(stage.store.getInt("velun-coins"), 60);
    const auto prefs = stage.events("pref", mark);
    ASSERT_EQ(prefs.size(), 1u);
    EXPECT_EQ(prefs[0]["key"], "velun-playername");
    EXPECT_FALSE(b.kb().isOnOff);
    EXPECT_EQ(b.kb().nickname, "");
    EXPECT_EQ(b.name().color, kBlack);
    EXPECT_EQ(b.name().text, b.shaped("سارا"));
    EXPECT_TRUE(b.panel.activeSelf());  // still sliding away
    stage.seconds(0.6);
    EXPECT_FALSE(b.panel.activeSelf());

    stage.openKeyboard();
    EXPECT_EQ(b.caption(), stage.shaped(b.kb().freeORpay[1]));
    EXPECT_EQ(b.kb().nickname, "");
}

struct Renaming {
    int coins;
    bool saved;
};

class PaidRenaming : public ::testing::TestWithParam<Renaming> {};

TEST_P(PaidRenaming, CostsAHundredCoinsOrIsRefusedWithAToast) {
    const Renaming r = GetParam();
    ShopStage stage(r.coins, "علی");
    Board b{stage};
    stage.openKeyboard();
    b.typeAll({"ن", "ی", "م", "ا"});
    const std::size_t mark = stage.traceSize();
    const std::size_t commits = stage.store.commitsMade.size();
    b.confirm();
    if (r.saved) {
        EXPECT_EQ(stage.store.getString("velun-playername"), "نیما");
        EXPECT_EQ(stage.store.getInt("velun-coins"), r.coins - kRenamePrice);
        ASSERT_EQ(stage.store.commitsMade.size(), commits + 1);
        const auto& saved = stage.store.commitsMade.back();
        EXPECT_TRUE(saved.contains("velun-coins") && saved.contains("velun-playername"));
        EXPECT_FALSE(b.kb().isOnOff);
        EXPECT_TRUE(stage.events("toast", mark).empty());
    } else {
        EXPECT_EQ(stage.store.getString("velun-playername"), "علی");
        EXPECT_EQ(stage.store.getInt("velun-coins"), r.coins);
        EXPECT_TRUE(stage.events("pref", mark).empty());
        const auto toasts = stage.events("toast", mark);
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0]["text"], kNoMoney);
        EXPECT_EQ(toasts[0]["sound"], "notif");
        EXPECT_TRUE(b.kb().isOnOff);
        EXPECT_EQ(b.kb().nickname, "نیما");
    }
}

INSTANTIATE_TEST_SUITE_P(Balances, PaidRenaming,
                         ::testing::Values(Renaming{100, true}, Renaming{250, true}, Renaming{99, false},
                                           Renaming{0, false}));

TEST(Keyboard, AConfirmReleasedOffTheButtonPaysAndSavesNothing) {
    ShopStage stage(250, "علی");
    Board b{stage};
    stage.openKeyboard();
    b.typeAll({"ن", "ی", "م", "ا"});
    const std::size_t mark = stage.traceSize();
    stage.pressAndSlideOff(stage.find("ui/keyboard/sheet/keys/pay"));
    EXPECT_EQ(stage.store.getInt("velun-coins"), 250);
    EXPECT_EQ(stage.store.getString("velun-playername"), "علی");
    EXPECT_TRUE(stage.events("pref", mark).empty());
    EXPECT_TRUE(b.kb().isOnOff);
}

TEST(Keyboard, NamesStopAtTenCharactersAndNeedTwo) {
    ShopStage stage;
    Board b{stage};
    stage.openKeyboard();
    b.typeAll({"ا", "ب", "پ", "ت", "ث", "ج", "چ", "ح", "خ", "د", "ذ", "ر"});
    EXPECT_EQ(b.kb().nickname, "ابپتثجچحخد");
    EXPECT_EQ(b.name().text, b.shaped("ابپتثجچحخد"));

    b.clear();
    EXPECT_EQ(b.kb().nickname, "");
    EXPECT_EQ(b.name().text, "");
    for (const auto& typed : {std::vector<std::string>{}, std::vector<std::string>{"ک"}}) {
        b.typeAll(typed);
        const std::size_t mark = stage.traceSize();
        b.confirm();
        const auto toasts = stage.events("toast", mark);
        ASSERT_EQ(toasts.size(), 1u) << typed.size();
        EXPECT_EQ(toasts[0]["text"], kTooShort);
        EXPECT_EQ(toasts[0]["sound"], "notif");
        EXPECT_TRUE(stage.events("pref", mark).empty());
        EXPECT_TRUE(b.kb().isOnOff);
    }
    b.clear();
    b.typeAll({"م", "ه"});
    b.confirm();
    EXPECT_EQ(stage.store.getString("velun-playername"), "مه");
}

TEST(Keyboard, BackspaceTakesBackOneLetterAndClearStillTakesAll) {
    ShopStage stage;
    Board b{stage};
    stage.openKeyboard();
    b.typeAll({"م", "ه", "س", "ا"});
    Object& back = stage.find("ui/keyboard/sheet/keys/backspace");
    stage.tap(back);
    EXPECT_EQ(b.kb().nickname, "مهس");
    EXPECT_EQ(b.name().text, b.shaped("مهس"));
    for (int i = 0; i < 5; ++i) stage.tap(back);  // past the start it does nothing
    EXPECT_EQ(b.kb().nickname, "");
    b.typeAll({"ن", "ا"});
    b.clear();
    EXPECT_EQ(b.kb().nickname, "");
}

TEST(Keyboard, CancelPutsTheSavedNameBackAndSavesNothing) {
    ShopStage stage(500, "علی");
    Board b{stage};
    Object& arrow = stage.find("ui/skinShop/right");
    stage.openKeyboard();
    b.typeAll({"ر", "ض", "ا"});
    EXPECT_EQ(b.name().text, b.shaped("رضا"));
    stage.tap(arrow);  // the dimmed menu behind the sheet takes no touch
    EXPECT_EQ(menuPlayer::instance->iSkinChanger, 0);
    const std::size_t mark = stage.traceSize();
    b.cancel();
    EXPECT_TRUE(stage.events("pref", mark).empty());
    EXPECT_EQ(b.name().text, b.shaped("علی"));
    EXPECT_EQ(b.name().color, kBlack);
    EXPECT_FALSE(b.kb().isOnOff);
    bool closed = false;
    for (const Json& e : stage.events("cue", mark)) closed = closed || e["name"] == "animClouds off";
    EXPECT_TRUE(closed);
    stage.tap(arrow);  // nor does the closing sheet hold it any longer
    EXPECT_EQ(menuPlayer::instance->iSkinChanger, 1);
    stage.seconds(0.6);
    EXPECT_FALSE(b.panel.activeSelf());
}

TEST(Keyboard, SwapTurnsThePagesAndEveryOpeningStartsOnTheLetters) {
    ShopStage stage;
    Board b{stage};
    stage.openKeyboard();
    b.swap();
    EXPECT_FALSE(b.letters.activeSelf());
    EXPECT_TRUE(b.symbols.activeSelf());
    b.typeAll({"۱", "۲"});
    EXPECT_EQ(b.kb().nickname, "۱۲");
    b.swap();
    EXPECT_TRUE(b.letters.activeSelf());
    EXPECT_FALSE(b.symbols.activeSelf());
    b.typeAll({"ت"});
    EXPECT_EQ(b.kb().nickname, "۱۲ت");
    b.swap();
    b.cancel();
    stage.seconds(0.7);
    stage.openKeyboard();
    EXPECT_TRUE(b.letters.activeSelf());
    EXPECT_FALSE(b.symbols.activeSelf());
}

// The key's own buzz ignores the vibration switch; the cue's buzz obeys it.
TEST(Keyboard, AKeyBuzzesOnceItselfAndOnceMoreThroughTheCueWhenAllowed) {
    for (const int vibratesOff : {0, 1}) {
        ShopStage stage;
        stage.store.setInt("vibrates", vibratesOff);
        stage.openKeyboard();
        const std::size_t mark = stage.traceSize();
        stage.type("ب");
        int buzzes = 0, types = 0;
        for (const Json& e : stage.events("vibrate", mark)) {
            ++buzzes;
            EXPECT_EQ(e["ms"], 30);
        }
        for (const Json& e : stage.events("cue", mark))
            if (e["name"] == "types") {
                ++types;
                EXPECT_EQ(e["vibrate"], 30);
            }
        EXPECT_EQ(types, 1);
        EXPECT_EQ(buzzes, vibratesOff ? 1 : 2) << "vibrates = " << vibratesOff;
    }
}

}  // namespace
}  // namespace velun::test
