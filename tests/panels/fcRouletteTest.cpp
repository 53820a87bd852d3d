#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>
#include <set>

#include "PanelStage.h"
#include "freecoins/fcRoulette.h"
#include "freecoins/fcRouletteTiker.h"
#include "platform/UiImage.h"
#include "platform/sdl/OffscreenWindow.h"
#include "platform/UiText.h"
#include "stage/MusicManager.h"

namespace velun::test {
namespace {

struct RouletteStage : PanelStage {
    using PanelStage::PanelStage;
    fcRoulette& roulette() const { return *fcRoulette::instance; }
    Object& wheel() const { return *roulette().imgRoulette; }
    Animator& wheelAnimator() const { return *wheel().get<Animator>(); }
    fcRouletteTiker& tiker() const { return *wheel().get<fcRouletteTiker>(); }
    void open() {
        // As the free-coin button does: on the scene's panel.
        ASSERT_NE(fcRoulette::instance, nullptr);
        fcRoulette::instance->fcRouletteOn();
        seconds(1.2);
    }
    std::size_t ticks() const {
        std::size_t n = 0;
        for (auto& p : session->audio.plays()) n += p.clip == "fcRoulette tick";
        return n;
    }
    // The prize written on the sector that stands highest on the screen, under the pointer.
    std::string sectorUnderPointer() const {
        const UiText* top = nullptr;
        float best = -1e9f;
        for (auto& child : wheel().children()) {
            const UiText* text = child->get<UiText>();
            const float y = child->position().y;
            if (text && y > best) best = y, top = text;
        }
        return top ? top->text : "";
    }
};

TEST(Roulette, OpeningDucksTheMusicAndBringsTheWheelIn) {
    RouletteStage s;
    ASSERT_NE(fcRoulette::instance, nullptr);
    EXPECT_FALSE(s.wheel().activeSelf());
    const std::size_t from = s.traceSize();
    s.open();
    EXPECT_TRUE(s.roulette().isOnOff);
    EXPECT_FLOAT_EQ(MusicManager::instance->fVolume, 0.1f);
    EXPECT_TRUE(s.tiker().enabled());
    EXPECT_TRUE(s.wheelAnimator().getBool("anim"));
    const auto in = s.cues("fcRoulette in", from);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0]["vibrate"], 30);
    // A still wheel never ticks.
    s.seconds(2);
    EXPECT_EQ(s.ticks(), 0u);
}

TEST(Roulette, OneReleaseDrawsThePrizeAndTheWheelStopsOnIt) {
    RouletteStage s;
    s.open();
    const float scale = s.wheel().localScale.x;
    s.press(s.wheel());
    EXPECT_NEAR(s.wheel().localScale.x, scale / 1.1f, 1e-5);
    s.release(s.wheel());
    EXPECT_NEAR(s.wheel().localScale.x, scale, 1e-5);
    const int prize = s.roulette().iCoins;
    EXPECT_TRUE(std::set<int>({5, 10, 15, 20, 25, 30}).contains(prize)) << prize;
    EXPECT_EQ(s.wheelAnimator().getInteger("x..."), prize);
    EXPECT_EQ(s.cues("fcClick").size(), 1u);

    // Later touches change nothing.
    s.press(s.wheel());
    s.release(s.wheel());
    EXPECT_NEAR(s.wheel().localScale.x, scale, 1e-5);
    EXPECT_EQ(s.cues("fcClick").size(), 1u);
    EXPECT_EQ(s.roulette().iCoins, prize);

    const std::string item = "fcRoulettex" + std::to_string(prize);
    ASSERT_TRUE(s.stepUntil([&] { return !s.cues("fcRoulette prize").empty(); }, 8));
    EXPECT_EQ(s.cues("fcRoulette prize")[0]["vibrate"], 30);
    EXPECT_TRUE(s.granted(item, prize)) << item;
    EXPECT_EQ(s.sectorUnderPointer(), std::to_string(prize));
    // Five turns and more tick well over ten times, the spacing settled at its narrowest.
    EXPECT_GT(s.ticks(), 20u);
    EXPECT_EQ(s.tiker().fDistance, 50);
}

// The stopped wheel: its title says what was won, every number on it reads upright, and no empty
// white disc stands beside a coin (the picture at each sector's middle, out past its coin, is the
// sector's colour).
TEST(Roulette, TheStoppedWheelSaysTheWinWithUprightNumbersAndNoEmptyDiscs) {
    RouletteStage s(3);
    s.open();
    s.press(s.wheel());
    s.release(s.wheel());
    const int prize = s.roulette().iCoins;
    ASSERT_TRUE(s.stepUntil([&] { return !s.cues("fcRoulette prize").empty(); }, 8));
    s.steps(2);
    const UiText* title = s.roulette().childText->object().getInChildren<UiText>(true);
    const std::string digits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
    std::string won;
    for (char d : std::to_string(prize)) won += digits[d - '0'];
    EXPECT_EQ(title->text, s.session->shaper.shape(won + " تا سکه بردی :)"));
    int numbers = 0;
    for (auto& child : s.wheel().children()) {
        if (!child->get<UiText>()) continue;
        ++numbers;
        const float z = std::fmod(std::fmod(child->rotation().zDegrees(), 360.0f) + 360.0f, 360.0f);
        EXPECT_TRUE(z < 1 || z > 359) << child->name << " stands at " << z << " degrees";
    }
    EXPECT_EQ(numbers, 8);

    OffscreenWindow window({540, 960});
    const DrawFrame frame = s.session->engine->drawFrame();
    window.present(frame);
    SDL_Surface* picture = window.surface();
    ASSERT_NE(picture, nullptr);
    for (auto& child : s.wheel().children()) {
        if (child->get<UiText>() || !child->get<UiImage>()) continue;
        // Half as far again from the middle as the coin: where the disc stood.
        const Vec3 coin = child->localPosition;
        child->localPosition = coin * (240.0f / 165.0f);
        const Vec2 at = s.session->engine->screenPointOf(*child);
        child->localPosition = coin;
        const int x = static_cast<int>(at.x * picture->w / s.session->engine->view().width);
        const int y = static_cast<int>(at.y * picture->h / s.session->engine->view().height);
        ASSERT_TRUE(x >= 0 && y >= 0 && x < picture->w && y < picture->h) << child->name;
        Uint32 pixel = 0;
        std::memcpy(&pixel, static_cast<Uint8*>(picture->pixels) + y * picture->pitch + x * picture->format->BytesPerPixel,
                    picture->format->BytesPerPixel);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel, picture->format, &r, &g, &b);
        EXPECT_FALSE(r > 235 && g > 235 && b > 235) << child->name << ": a white disc at " << x << "," << y;
    }
}

TEST(Roulette, EveryPrizeStopsUnderThePointerAndIsPaidOnce) {
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 80 && seen.size() < 6; ++seed) {
        RouletteStage s(seed);
        s.open();
        s.press(s.wheel());
        s.release(s.wheel());
        const int prize = s.roulette().iCoins;
        if (seen.contains(prize)) continue;
        seen.insert(prize);
        ASSERT_TRUE(s.stepUntil([&] { return !s.cues("fcRoulette prize").empty(); }, 8));
        EXPECT_EQ(s.sectorUnderPointer(), std::to_string(prize));
        ASSERT_TRUE(s.stepUntil([&] { return !s.roulette().isOnOff; }, 8));
        EXPECT_EQ(s.cues("fcRoulette prize").size(), 1u);
        EXPECT_TRUE(s.granted("fcRoulettex" + std::to_string(prize), prize));
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(Roulette, ClosesByItselfAndOpensAgainWithoutSpinning) {
    RouletteStage s;
    s.open();
    s.press(s.wheel());
    s.release(s.wheel());
    ASSERT_TRUE(s.stepUntil([&] { return !s.cues("fcRoulette prize").empty(); }, 8));
    const double stopped = s.session->engine->time();
    ASSERT_TRUE(s.stepUntil([&] { return !s.roulette().isOnOff; }, 8));
    const double closing = s.session->engine->time() - stopped;
    EXPECT_GE(closing, 4.3 - 0.02);
    EXPECT_LE(closing, 5.2 + 0.02);
    EXPECT_FALSE(s.tiker().enabled());
    for (auto& child : s.roulette().object().children()) EXPECT_FALSE(child->activeSelf()) << child->name;
    EXPECT_EQ(s.cues("fcRoulette in").size(), 2u);
    EXPECT_FLOAT_EQ(MusicManager::instance->fVolume, MusicManager::instance->fVolumeTarget);
    EXPECT_TRUE(s.warnings().empty()) << s.warnings().front();

    s.open();
    EXPECT_FALSE(s.roulette().oneTimeSelected);
    EXPECT_EQ(s.roulette().iCoins, 0);
    EXPECT_EQ(s.wheelAnimator().currentState(), "show");
    s.press(s.wheel());
    s.release(s.wheel());
    EXPECT_EQ(s.wheelAnimator().currentState(), "spin" + std::to_string(s.roulette().iCoins));
}

}  // namespace
}  // namespace velun::test
