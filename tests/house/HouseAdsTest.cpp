#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <sstream>

#include "platform/Lifecycle.h"
#include "platform/house/HouseAds.h"

namespace velun {
namespace {

class HouseAdsTest : public ::testing::Test {
protected:
    HouseAdsTest() : trace(&out), ads(HouseAds::Options{}, trace, nullptr) {
        ads.setListener([this](AdPlacement p, AdEvent e) { heard.push_back(std::string(adPlacementName(p)) + ":" + adEventName(e)); });
        view.width = 540;
        view.height = 960;
    }
    void runUntil(double t) {
        for (; now <= t + 1e-9; now += 0.1) ads.poll(now);
    }
    void tapClose() {
        const Vec2 at = view.canvasToScreen({420, 820});
        ads.takePointer(at.x, at.y, true, view);
        ads.takePointer(at.x, at.y, false, view);
    }
    std::ostringstream out;
    Trace trace;
    HouseAds ads;
    ViewMapping view;
    std::vector<std::string> heard;
    double now = 0;
};

TEST_F(HouseAdsTest, AnAdvertLoadsAfterItsDelayAndARewardedOnePaysOnlyWhenWatchedToTheEnd) {
    ads.load(AdPlacement::Rewarded, "id");
    runUntil(1.0);
    EXPECT_FALSE(ads.isLoaded(AdPlacement::Rewarded));
    runUntil(2.0);
    ASSERT_TRUE(ads.isLoaded(AdPlacement::Rewarded));
    ads.show(AdPlacement::Rewarded);
    runUntil(4.0);
    EXPECT_TRUE(ads.covering());
    DrawFrame frame;
    ads.appendTo(frame, view);
    EXPECT_FALSE(frame.canvas.empty());
    runUntil(8.0);
    EXPECT_FALSE(ads.covering());
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded:loaded", "rewarded:opened", "rewarded:rewarded", "rewarded:closed"}));
    EXPECT_FALSE(ads.isLoaded(AdPlacement::Rewarded));  // used up
}

TEST_F(HouseAdsTest, ClosingEarlyPaysNothingAndTouchesNeverReachTheGameMeanwhile) {
    ads.load(AdPlacement::Rewarded, "id");
    runUntil(2.0);
    ads.show(AdPlacement::Rewarded);
    runUntil(2.5);
    EXPECT_TRUE(ads.takePointer(10, 10, true, view));  // swallowed
    tapClose();
    runUntil(3.0);
    EXPECT_FALSE(ads.covering());
    EXPECT_EQ(heard.back(), "rewarded:closed");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "rewarded:rewarded"), 0);
    EXPECT_FALSE(ads.takePointer(10, 10, true, view));  // the game has its touches back
}

TEST_F(HouseAdsTest, FailuresAreReportedAndTheBannerShowsOnlyOnceLoaded) {
    HouseAds failing({1.0, 5, 3, true}, trace, nullptr);
    std::vector<std::string> got;
    failing.setListener([&](AdPlacement p, AdEvent e) { got.push_back(adEventName(e)); });
    failing.load(AdPlacement::Rewarded, "id");
    for (double t = 0; t < 2; t += 0.1) failing.poll(t);
    EXPECT_EQ(got, (std::vector<std::string>{"failedToLoad"}));
    failing.show(AdPlacement::Rewarded);
    failing.poll(2.1);
    EXPECT_EQ(got.back(), "failedToShow");

    DrawFrame before;
    ads.show(AdPlacement::Banner);
    ads.appendTo(before, view);
    EXPECT_TRUE(before.canvas.empty());
    ads.load(AdPlacement::Banner, "banner");
    runUntil(2.0);
    ads.show(AdPlacement::Banner);
    DrawFrame after;
    ads.appendTo(after, view);
    EXPECT_FALSE(after.canvas.empty());
}

TEST_F(HouseAdsTest, TheBannerKeepsAStripOfItsOwnAndTheOverlayCoversAnyScreen) {
    for (Vec2 screen : {Vec2{540, 960}, Vec2{1600, 900}, Vec2{400, 1000}}) {
        HouseAds one(HouseAds::Options{}, trace, nullptr);
        for (AdPlacement p : {AdPlacement::Banner, AdPlacement::Rewarded}) one.load(p, "id");
        for (double t = 0; t < 2; t += 0.1) one.poll(t);
        one.show(AdPlacement::Banner);
        ViewMapping v;
        v.width = screen.x;
        v.height = screen.y;
        v.reservedBottom = one.bannerStrip(v.height);
        ASSERT_GT(v.reservedBottom, 0);
        // The interface's lowest edge stays above the strip, where the banner is drawn across the width,
        // and the world moves up with it: what the interface points at in the world stays under it.
        EXPECT_LE(v.canvasToScreen({0, -v.canvasReference.y / 2}).y, v.height - v.reservedBottom + 0.5f);
        v.camera.orthoSize = 8;
        EXPECT_NEAR(v.worldToScreen(v.camera.position).y, v.canvasToScreen({0, 0}).y, 0.01f);
        EXPECT_NEAR(v.screenToWorld(v.worldToScreen({1, 2, 0})).y, 2, 1e-4f);
        DrawFrame banner;
        one.appendTo(banner, v);
        ASSERT_FALSE(banner.canvas.empty());
        const auto span = [&](const DrawItem& item) {
            const Vec3 c = item.transform.translation();
            const Vec2 a = v.canvasToScreen({c.x - item.width / 2, c.y + item.height / 2});
            const Vec2 b = v.canvasToScreen({c.x + item.width / 2, c.y - item.height / 2});
            return std::array<float, 4>{a.x, a.y, b.x, b.y};
        };
        const auto strip = span(banner.canvas.front());
        EXPECT_LE(strip[0], 0.5f);
        EXPECT_GE(strip[2], v.width - 0.5f);
        EXPECT_NEAR(strip[1], v.height - v.reservedBottom, 1);
        EXPECT_NEAR(strip[3], v.height, 1);

        one.show(AdPlacement::Rewarded);
        one.poll(2.5);
        DrawFrame overlay;
        one.appendTo(overlay, v);
        ASSERT_FALSE(overlay.canvas.empty());
        const auto dim = span(overlay.canvas.front());
        EXPECT_LE(dim[0], 0);
        EXPECT_LE(dim[1], 0);
        EXPECT_GE(dim[2], v.width);
        EXPECT_GE(dim[3], v.height);
        for (const auto& t : one.touchTargets(v)) EXPECT_GE(std::min(t.width, t.height), 48) << t.name;
    }
}

// The close button is touched where it is drawn: its drawn centre and 4 px inside each edge close
// the advert, 4 px outside do not, at the window's sizes.
TEST(HouseAdsClose, ClosesOnItsDrawingAndNotBesideIt) {
    for (const ScreenSize size : {ScreenSize{540, 960}, ScreenSize{540, 700}, ScreenSize{1280, 720}}) {
        ViewMapping view;
        view.width = static_cast<float>(size.width);
        view.height = static_cast<float>(size.height);
        const auto showing = [&](std::ostringstream& out, Trace& trace, std::vector<std::string>& heard) {
            auto ads = std::make_unique<HouseAds>(HouseAds::Options{.loadDelay = 0}, trace, nullptr);
            ads->setListener([&heard](AdPlacement, AdEvent e) { heard.push_back(adEventName(e)); });
            ads->load(AdPlacement::Rewarded, "house");
            ads->poll(0.1);
            ads->show(AdPlacement::Rewarded);
            ads->poll(0.2);
            return ads;
        };
        std::ostringstream out;
        Trace trace(&out);
        std::vector<std::string> heard;
        DrawFrame frame;
        showing(out, trace, heard)->appendTo(frame, view);
        // The pill: the last plain rectangle drawn, under its caption.
        const DrawItem* pill = nullptr;
        for (const DrawItem& item : frame.canvas)
            if (item.kind == DrawKind::Sprite) pill = &item;
        ASSERT_NE(pill, nullptr);
        const Vec3 a = pill->transform.transformPoint({-pill->width / 2, pill->height / 2, 0});
        const Vec3 b = pill->transform.transformPoint({pill->width / 2, -pill->height / 2, 0});
        const Vec2 tl = view.canvasToScreen({a.x, a.y}), br = view.canvasToScreen({b.x, b.y});
        const float cx = (tl.x + br.x) / 2, cy = (tl.y + br.y) / 2;
        struct Point {
            Vec2 at;
            bool closes;
        };
        const Point points[] = {{{cx, cy}, true},          {{cx, tl.y + 4}, true},  {{cx, br.y - 4}, true},
                                {{tl.x + 4, cy}, true},    {{br.x - 4, cy}, true},  {{cx, tl.y - 4}, false},
                                {{cx, br.y + 4}, false},   {{tl.x - 4, cy}, false}, {{br.x + 4, cy}, false}};
        for (const Point& p : points) {
            std::vector<std::string> events;
            auto ads = showing(out, trace, events);
            ads->takePointer(p.at.x, p.at.y, true, view);
            ads->takePointer(p.at.x, p.at.y, false, view);
            ads->poll(0.3);
            const bool closed = std::find(events.begin(), events.end(), "closed") != events.end();
            EXPECT_EQ(closed, p.closes) << size.width << "x" << size.height << " at " << p.at.x << ", " << p.at.y;
        }
    }
}

}  // namespace
}  // namespace velun
