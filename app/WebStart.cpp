#include "app/Runner.h"
#include "platform/Log.h"
#include "platform/mixer/MixerAudio.h"
#include "platform/sdl/SdlWindowOptions.h"
#include "platform/web/WebHttp.h"
#include "platform/web/WebIntents.h"
#include "platform/web/WebNotifications.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebProfileStore.h"
#include "platform/web/WebReachability.h"
#include "platform/web/WebVibration.h"

namespace velun {
namespace {

// The page the game runs in: one for the life of the process, which outlives main().
WebPage& page() {
    static WebPage thePage;
    return thePage;
}

}  // namespace

// A browser page: the canvas follows the page; the profile in the browser's storage, fetch, the browser's online
// checks, notifications and links, vibration where the phone has it, the house ads, and a mixer filled between
// frames.
bool Runner::startWindow() {
    SdlWindowOptions wo;
    if (!o_.window.empty()) parseWindowSize(o_.window, wo.size);
    wo.spritesDirectory = dataDir_ + "/sprites";
    wo.fontsDirectory = fontsDirectory(settings_);
    if (!openWindow(wo)) return false;
    page();
    // With a drawing buffer the browser keeps, changes are drawn straight on the canvas.
    window_->screenKeepsPicture(WebPage::canvasKeepsPicture());
    pollPage_ = [](std::vector<AppEvent>& app, std::vector<KeyEvent>& keys) { page().pollEvents(app, keys); };
    if (!openProfile()) return false;
    Devices devices;
    devices.lifecycle = lifecycle_.get();
    if (!chooseHttp(devices)) return false;
    std::optional<NetworkReachability> forced;
    if (!WebReachability::parseSetting(settings_.getString("network", "auto"), forced)) {
        std::cerr << "velun: network must be none, mobile, local or auto\n";
        return false;
    }
    const auto checks = settings_.getList("internetCheckUrls");
    reachability_ = std::make_unique<WebReachability>(forced, checks.empty() ? "" : checks.front());
    devices.reachability = reachability_.get();
    devices.notifications = [](ProfileStore& store, Trace& trace, StoredNotifications::Clock clock) {
        return std::make_unique<WebNotifications>(store, trace, std::move(clock));
    };
    desktopIntents_ = std::make_unique<WebIntents>(settings_.getString("packageId", "ir.velun.quiz"));
    devices.intents = desktopIntents_.get();
    haptics_ = std::make_unique<WebVibration>();
    devices.haptics = haptics_.get();
    openHouseAds(devices);
    // A page has no threads; its buffer is filled between frames, so it must outlast a slow frame.
    auto mixer = std::make_unique<MixerAudio>(dataDir_ + "/sounds", false, settings_.getInt("audioBufferFrames", 2048));
    betweenFrames_ = [m = mixer.get()] { m->pump(); };  // long sounds are made between frames, none before the first
    audio_ = std::move(mixer);
    devices.audio = audio_.get();
    return startGame(devices);
}

// The profile in the browser's storage.
bool Runner::openStoredProfile(std::vector<std::string>&) {
    auto opened = WebProfileStore::open();
    if (opened.setAside())
        log::warn("the stored profile was damaged (" + opened.why + ") and was set aside as " + opened.setAsideAs);
    profileWarnings_.opened(opened.setAside(), false, false);
    store_ = std::move(opened.store);
    return true;
}

std::unique_ptr<Http> Runner::realHttp() { return std::make_unique<WebHttp>(); }

// The browser calls each frame; the runner lives on with the page.
int Runner::runWindow() {
    page().setLocator([this](const std::string& name, float& x, float& y) {
        Object* o = findShown(name);
        if (!o) return false;
        const Vec2 at = engine_->screenPointOf(*o);
        x = at.x;
        y = at.y;
        return true;
    });
    // The tap table of the page's tests: buttons as drawn, inert while tapped, and where a touch landed.
    page().setInspector([this](const std::string& request) -> std::string {
        Json answer;
        if (request == "buttons") {
            answer = Json::array();
            for (const DrawnButton& b : engine_->drawnButtons())
                answer.push_back({{"path", b.path}, {"left", b.left}, {"top", b.top}, {"right", b.right}, {"bottom", b.bottom}});
        } else if (request == "inert") {
            engine_->setInertButtons(true);
            answer = true;
        } else if (request == "touch") {
            const Engine::TouchRecord& t = engine_->lastTouch();
            answer = {{"pressed", t.pressed}, {"tap", t.tap}, {"touches", t.touches}, {"released", t.released}};
        }
        return answer.dump();
    });
    page().setWholeShot([this](const std::string& file) { return screenshot(file, true); });
    page().run([this] { return windowFrame(); }, [this] {
        logDrawStats();
        finish(quitting_);
    });
    return 0;
}

int runGame(const RunOptions& options) {
    // The page outlives main(): the browser keeps calling the runner's frames.
    return (new Runner(options))->run();
}

}  // namespace velun
