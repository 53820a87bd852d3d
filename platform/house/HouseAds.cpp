#include "platform/house/HouseAds.h"

#include <cmath>

namespace velun {

HouseAds::HouseAds(Options options, Trace& trace, const TextShaper* shaper)
    : options_(options), trace_(trace), shaper_(shaper) {}

void HouseAds::initialize(const std::string& appId) {
    initialized_ = true;
    trace_.emit("ad", {{"op", "initialize"}, {"appId", appId}});
}

void HouseAds::load(AdPlacement p, const std::string& unitId) {
    trace_.emit("ad", {{"op", "load"}, {"placement", adPlacementName(p)}, {"unit", unitId}});
    loadingUntil_[index(p)] = now_ + options_.loadDelay;
}

void HouseAds::show(AdPlacement p) {
    trace_.emit("ad", {{"op", "show"}, {"placement", adPlacementName(p)}});
    if (!loaded_[index(p)]) {
        pending_.push_back({p, AdEvent::FailedToShow});
        return;
    }
    if (p == AdPlacement::Banner) {
        bannerShown_ = true;
        return;
    }
    if (covering()) return;
    showing_ = index(p);
    showStart_ = now_;
    showLength_ = p == AdPlacement::Rewarded ? options_.rewardedSeconds : options_.interstitialSeconds;
    // A shown advert is used up; the next one has to be loaded again.
    loaded_[index(p)] = false;
    pending_.push_back({p, AdEvent::Opened});
}

void HouseAds::hide(AdPlacement p) {
    trace_.emit("ad", {{"op", "hide"}, {"placement", adPlacementName(p)}});
    if (p == AdPlacement::Banner) bannerShown_ = false;
}

void HouseAds::emit(AdPlacement p, AdEvent e) {
    trace_.emit("ad", {{"op", "event"}, {"placement", adPlacementName(p)}, {"event", adEventName(e)}});
    if (listener_) listener_(p, e);
}

void HouseAds::finish(bool watched) {
    const auto p = static_cast<AdPlacement>(showing_);
    showing_ = -1;
    if (watched && p == AdPlacement::Rewarded) pending_.push_back({p, AdEvent::Rewarded});
    pending_.push_back({p, AdEvent::Closed});
}

void HouseAds::poll(double now) {
    now_ = now;
    for (int i = 0; i < 3; ++i)
        if (loadingUntil_[i] >= 0 && now >= loadingUntil_[i]) {
            loadingUntil_[i] = -1;
            loaded_[i] = !options_.failLoading;
            pending_.push_back({static_cast<AdPlacement>(i), options_.failLoading ? AdEvent::FailedToLoad : AdEvent::Loaded});
        }
    if (covering() && now - showStart_ >= showLength_) finish(true);
    auto events = std::move(pending_);
    pending_.clear();
    for (auto& [p, e] : events) emit(p, e);
}

namespace {

// The close button sits in the overlay's top right corner, in canvas units.
constexpr float kCloseX = 380, kCloseY = 800, kCloseSize = 200;
constexpr float kClosePill = 0.65f;  // the pill's height, a share of its width: 48 px high on small screens too
// A phone banner is about 50 dp high: 7.5 % of a 960-pixel portrait screen.
constexpr float kBannerShare = 0.075f;

DrawItem rect(Vec2 at, Vec2 size, Color color) {
    DrawItem d;
    d.kind = DrawKind::Sprite;
    d.transform = Mat4::trs({at.x, at.y, 0}, Quat{}, {1, 1, 1});
    d.width = size.x;
    d.height = size.y;
    d.color = color;
    return d;
}

DrawItem label(Vec2 at, std::string text, float size, Color color) {
    DrawItem d;
    d.kind = DrawKind::Text;
    d.transform = Mat4::trs({at.x, at.y, 0}, Quat{}, {1, 1, 1});
    d.text = std::move(text);
    d.fontSize = size;
    d.color = color;
    d.bold = true;
    return d;
}

}  // namespace

bool HouseAds::takePointer(float x, float y, bool down, const ViewMapping& view) {
    if (!covering()) return false;
    const Vec2 c = view.screenToCanvas({x, y});
    // The touch area is the drawn pill, no larger: a touch beside it does not close the advert.
    const bool onClose =
        std::fabs(c.x - kCloseX) <= kCloseSize / 2 && std::fabs(c.y - kCloseY) <= kCloseSize * kClosePill / 2;
    // Closing early is always possible; only a video watched to its end pays.
    if (!down && onClose) finish(false);
    return true;
}

float HouseAds::bannerStrip(float screenHeight) const {
    return bannerShown_ ? std::round(screenHeight * kBannerShare) : 0;
}

std::vector<HouseAds::Target> HouseAds::touchTargets(const ViewMapping& view) const {
    if (!covering()) return {};
    const float side = kCloseSize * view.canvasScale();
    return {{"advert/close", side, side * kClosePill}};
}

void HouseAds::appendTo(DrawFrame& frame, const ViewMapping& view) const {
    auto shaped = [this](const char* text) { return shapeWith(shaper_, text); };
    // The whole screen in canvas units, whatever its shape and the strip under the canvas.
    const Vec2 topLeft = view.screenToCanvas({0, 0}), bottomRight = view.screenToCanvas({view.width, view.height});
    const Vec2 centre{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
    const Vec2 whole{bottomRight.x - topLeft.x, topLeft.y - bottomRight.y};
    if (bannerShown_ && !covering()) {
        const float strip = bannerStrip(view.height) / std::max(view.canvasScale(), 1e-6f);
        const float y = bottomRight.y + strip / 2;
        frame.canvas.push_back(rect({centre.x, y}, {whole.x, strip}, {0.11f, 0.17f, 0.31f, 1}));
        frame.canvas.push_back(label({centre.x, y}, shaped("ولون: هر روز سکه رایگان بگیر!"), strip * 0.42f, {1, 0.85f, 0.3f, 1}));
    }
    if (!covering()) return;
    const int left = static_cast<int>(std::ceil(showLength_ - (now_ - showStart_)));
    frame.canvas.push_back(rect(centre, {whole.x + 2, whole.y + 2}, {0.05f, 0.06f, 0.12f, 0.94f}));
    frame.canvas.push_back(rect({0, 60}, {860, 560}, {0.98f, 0.97f, 0.93f, 1}));
    frame.canvas.push_back(label({0, 200}, shaped("ولون"), 140, {0.17f, 0.24f, 0.4f, 1}));
    frame.canvas.push_back(label({0, 30}, shaped("با دوستانت مسابقه بده و سکه جمع کن"), 52, {0.17f, 0.24f, 0.4f, 1}));
    frame.canvas.push_back(label({0, -120}, std::to_string(std::max(left, 0)), 110, {0.72f, 0.15f, 0.13f, 1}));
    frame.canvas.push_back(rect({kCloseX, kCloseY}, {kCloseSize, kCloseSize * kClosePill}, {1, 1, 1, 0.9f}));
    frame.canvas.push_back(label({kCloseX, kCloseY}, shaped("بستن"), 56, {0.11f, 0.17f, 0.31f, 1}));
}

}  // namespace velun
