// Compares a rendered scene with tests/sdl/fixtures/reference.png. After a deliberate change to
// drawing, look at build/<dir>/sdl-shots/reference.png and, if it is right, regenerate with
//   VELUN_UPDATE_REFERENCE=1 build/<dir>/tests/sdl/velun_tests_sdl --gtest_filter='ReferenceShot.*'
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "Shots.h"

namespace velun {
namespace {

const std::string reference = VELUN_SOURCE_DIR "/tests/sdl/fixtures/reference.png";
// Mean difference per channel, out of 255: room for antialiasing changes, none for a misplaced
// sprite or a missing text.
constexpr double tolerance = 2.0;

DrawFrame scene() {
    DrawFrame f;
    f.camera.background = {0.55f, 0.8f, 0.95f, 1};
    f.camera.orthoSize = 4;
    f.canvasReference = {1080, 1920};
    const Color tints[] = {{1, 0.6f, 0.2f, 1}, {0.4f, 0.8f, 0.3f, 1}, {0.9f, 0.4f, 0.7f, 1}};
    for (int i = 0; i < 3; ++i) {
        DrawItem body = shots::sprite("blob", {-1.5f + 1.5f * i, -1.5f, 0}, {1.1f, 1.375f}, tints[i], 2);
        body.transform =
            shots::placed({-1.5f + 1.5f * i, -1.5f, 0}, i * 15.0f - 15, {i == 2 ? -1.0f : 1.0f, 1, 1});
        f.world.push_back(body);
        f.world.push_back(shots::text(i == 0   ? "room 10"
                                      : i == 1 ? "ﻪﮑﺳ"
                                               : "(۱۲)",
                                      {-1.5f + 1.5f * i, -0.4f, 0}, 0.45f, {0.1f, 0.1f, 0.2f, 1},
                                      TextAlign::Center));
    }
    DrawItem turned = shots::sprite("quadrants", {}, {1.5f, 1.5f}, {}, 5);
    turned.transform = shots::placed({0, 1.5f, 0}, 30);
    f.world.push_back(turned);
    DrawItem timer = shots::sprite("square", {380, 800, 0}, {200, 200}, {1, 0.85f, 0.1f, 1});
    timer.fillMode = FillMode::Radial;
    timer.fill = 0.65f;
    f.canvas.push_back(timer);
    f.canvas.push_back(
        shots::text("ﻪﮑﺳ 50\nroom 10", {-220, 800, 0}, 110, {0.15f, 0.1f, 0.4f, 1}, TextAlign::Right));
    return f;
}

TEST(ReferenceShot, MatchesTheCommittedPicture) {
    if (!shots::vazirmatnInstalled()) GTEST_SKIP() << "Vazirmatn is not installed (scripts/setup.sh)";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const shots::Picture shot = shots::shoot(scene(), {180, 320}, "reference");
    ASSERT_TRUE(shot.valid());
    if (std::getenv("VELUN_UPDATE_REFERENCE")) {
        std::filesystem::copy_file(VELUN_BUILD_DIR "/sdl-shots/reference.png", reference,
                                   std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << reference;
    }
    const shots::Picture expected = shots::load(reference);
    ASSERT_TRUE(expected.valid()) << reference;
    ASSERT_EQ(shot.width(), expected.width());
    ASSERT_EQ(shot.height(), expected.height());
    double sum[3] = {0, 0, 0};
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const shots::Rgb a = shot.at(x, y), b = expected.at(x, y);
            sum[0] += std::abs(a.r - b.r);
            sum[1] += std::abs(a.g - b.g);
            sum[2] += std::abs(a.b - b.b);
        }
    const double pixels = shot.width() * shot.height();
    for (double channel : sum) EXPECT_LT(channel / pixels, tolerance);
}

}  // namespace
}  // namespace velun
