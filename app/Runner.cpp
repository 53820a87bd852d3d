#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "app/InstallPaths.h"
#include "app/StoredValues.h"
#include "freecoins/PendingPrize.h"
#include "stage/CoinGrants.h"
#include "stage/PendingEntry.h"
#include "stage/RoomTable.h"
#include "stage/notification.h"
#include "platform/Engine.h"
#include "platform/InputFile.h"
#include "platform/Log.h"
#include "platform/headless/MemoryProfileStore.h"
#include "platform/sdl/OffscreenWindow.h"
#include "platform/sdl/SdlWindowOptions.h"
#include "stage/ProfileKeys.h"

namespace velun {

std::uint64_t runSeed(const RunOptions& o) {
    if (o.seed) return *o.seed;
    if (o.headless) return 1;
    // Every launch of a player's game draws its own match.
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const std::uint64_t drawn = (static_cast<std::uint64_t>(device()) << 32 ^ device()) ^ now;
    return drawn % 1000000000ULL + 1;  // short enough to type back
}

namespace {

// SIGTERM (and Ctrl-C) end the application the way closing the window does.
volatile std::sig_atomic_t stopSignal = 0;
extern "C" void onStopSignal(int) { stopSignal = 1; }

void catchStopSignals() {
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// The window's side of the application lifecycle.
class WindowLifecycle : public Lifecycle {
public:
    explicit WindowLifecycle(SdlWindow& w) : window_(w) {}
    ScreenSize screenSize() const override { return window_.size(); }
    void keepAwake(bool on) override { window_.keepAwake(on); }
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }

private:
    SdlWindow& window_;
    bool quit_ = false;
};

Json profileDump(const ProfileStore& store) {
    Json out = Json::object();
    for (auto& [key, value] : store.all()) {
        if (const int* i = std::get_if<int>(&value)) out[key] = *i;
        else out[key] = std::get<std::string>(value);
    }
    return out;
}

}  // namespace

bool Runner::loadSettings() {
    Settings overrides;
    std::string error;
    if (!o_.config.empty() && !overrides.loadFile(o_.config, error)) {
        complain("velun: --config ", error);
        return false;
    }
    for (auto& s : o_.sets)
        if (!overrides.setAssignment(s, error)) {
            complain("velun: --set ", error);
            return false;
        }
    const std::string set = overrides.getString("services", "public");
    if (set.find('/') != std::string::npos || set.find("..") != std::string::npos) {
        complain("velun: services must name a file in data/config/, got '", set, "'");
        return false;
    }
    if (!settings_.loadFile(dataDir_ + "/config/" + set + ".json", error)) {
        complain("velun: settings: ", error);
        return false;
    }
    settings_.merge(overrides.all());
    if (o_.autoplay >= 0) settings_.set("autoplay", o_.autoplay);
    // Headless, the phone's clock is virtual too, so that a run is the same every time.
    if (o_.headless && !settings_.has("deviceClockStart"))
        settings_.set("deviceClockStart", settings_.getString("worldClockStart", "2026-12-23T12:00:00"));
    return true;
}

bool Runner::setUp() {
    dataDir_ = o_.dataDir.empty() ? defaultDataDirectory() : o_.dataDir;
    if (!loadSettings()) return false;
    // The game's own tables: a broken one stops the start, as a broken scene does, rather than a menu
    // whose rooms cannot be entered and whose prizes never pay.
    for (const std::string* error : {&RoomTable::of(dataDir_).loadError(), &CoinGrants::of(dataDir_).loadError()})
        if (!error->empty()) {
            complain("velun: ", *error);
            return false;
        }
    if (o_.maxTime <= 0 && o_.headless) o_.maxTime = 3600;
    if (!openTrace()) return false;
    return o_.headless ? startHeadless() : startWindow();
}

bool Runner::openTrace() {
    const bool traceToStdout = o_.trace.empty() ? o_.headless : o_.trace == "-";
    if (!o_.trace.empty() && o_.trace != "-") {
        traceFile_.open(o_.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile_) {
            complain("velun: --trace ", o_.trace, ": cannot be written");
            return false;
        }
        traceOut_ = &traceFile_;
    } else if (traceToStdout) {
        traceOut_ = &std::cout;
    }
    trace_.setOutput(traceOut_);
    log::setConsoleLevel(settings_.getString("logLevel", o_.headless ? "warn" : "info"));
    log::setObserver([this](std::string_view level, std::string_view line) {
        trace_.emit("log", {{"level", level}, {"line", line}});
    });

    // The engine's clock is the trace's clock; both are asked before the engine exists.
    trace_.setClock([this] { return engine_ ? engine_->time() : 0.0; });
    return true;
}

bool Runner::openWindow(const SdlWindowOptions& options) {
    window_ = SdlWindow::open(options);
    if (!window_) {
        std::cerr << "velun: no window could be opened; run with --headless\n";
        return false;
    }
    lifecycle_ = std::make_unique<WindowLifecycle>(*window_);
    return true;
}

// The profile of the run, checked and settled before the game reads it; false when it cannot be opened, true with
// heldElsewhere_ set when another copy of the game holds it.
bool Runner::openProfile() {
    std::vector<std::string> unreadable;
    if (o_.profile.empty() && o_.headless) {
        store_ = std::make_unique<MemoryProfileStore>();
    } else {
        if (!openStoredProfile(unreadable)) return false;
        if (!heldElsewhere_.empty()) return true;
    }
    // Checked before anything reads them for arithmetic.
    const std::vector<MendedValue> mended = mendStoredValues(*store_, unreadable, RoomTable::of(dataDir_).names());
    for (const MendedValue& m : mended)
        log::warn("profile: " + m.key + " held " + m.why);
    if (!mended.empty()) {
        profileWarnings_.mended();
        store_->commit();
    }
    wiring_ = std::make_unique<GameWiring>(settings_, trace_, *store_, dataDir_);
    settleProfile();
    return true;
}

void Runner::settleProfile() {
    TracedProfileStore& profile = *wiring_->profile;
    // An entry fee still pending from the last run paid for a match that never began.
    if (const int refund = settlePendingEntry(profile, RoomTable::of(dataDir_).dearestEntry())) {
        log::info("the entry fee of a match that never began goes back: " + std::to_string(refund) + " coins");
        profileWarnings_.refunded(refund);
        profile.commit();
    }
    // So is a prize of the wheel or the cards decided and not yet paid when the game ended.
    if (const int prize = settlePendingPrize(profile, CoinGrants::of(dataDir_))) {
        log::info("a prize decided in the last run is paid: " + std::to_string(prize) + " coins");
        profileWarnings_.prizeKept(prize);
        profile.commit();
    }
}

// Real requests unless --http sim asks for the simulated internet (the default headless).
bool Runner::chooseHttp(Devices& devices) {
    const std::string httpMode = o_.http.empty() ? (o_.headless ? "sim" : "real") : o_.http;
    if (httpMode == "real") {
        http_ = realHttp();
        devices.http = http_.get();
    } else if (httpMode != "sim") {
        complain("velun: --http takes sim or real, got '", httpMode, "'");
        return false;
    }
    return true;
}

// A window's adverts: the built-in house ads.
void Runner::openHouseAds(Devices& devices) {
    HouseAds::Options house;
    house.loadDelay = settings_.getDouble("adLoadDelay", house.loadDelay);
    house.failLoading = settings_.getBool("adFail", false);
    houseAds_ = std::make_unique<HouseAds>(house, trace_, &wiring_->shaper);
    devices.ads = houseAds_.get();
}

// What every start ends in: the services over the devices, the engine on them, the script, the first scene.
bool Runner::startGame(const Devices& devices) {
    std::string error;
    if (!wiring_->build(devices, error)) {
        complain("velun: ", error);
        return false;
    }
    engine_ = wiring_->engine.get();
    const std::uint64_t seed = runSeed(o_);
    if (!o_.seed && !o_.headless) log::info("seed " + std::to_string(seed) + " (--seed " + std::to_string(seed) + " replays this run)");
    engine_->random().seed(seed);
    // In a window a still screen with idle motion is presented only as often as that motion needs.
    if (!o_.headless) engine_->setIdleMotionRate(settings_.getDouble("idleMotionRate", 8));

    if (!o_.script.empty()) {
        std::string text;
        const int most = settings_.getInt("maxScriptBytes", static_cast<int>(kMaxScriptBytes));
        if (!readInputFile(o_.script, static_cast<std::size_t>(std::max(0, most)), text, error)) {
            complain("velun: --script ", error);
            return false;
        }
        if (!parseScript(text, o_.script, engine_->automation(), script_, error)) {
            complain("velun: ", error);
            return false;
        }
    }
    TracedProfileStore& profile = *wiring_->profile;
    if (!o_.room.empty()) {
        profile.setString(key::room, o_.room);
        // Straight into a match, the opponent setting is what a menu visit would have left.
        if (!profile.hasKey(key::aiPossibility)) profile.setInt(key::aiPossibility, 88);
        profile.commit();
    }
    lifecycle_->keepAwake(true);
    if (!engine_->loadSceneNow(o_.scene, error)) {
        complain("velun: ", error);
        return false;
    }
    return true;
}

// A shown object by path, or else the first shown one of that name.
Object* Runner::findShown(const std::string& target) {
    Object* o = target.find('/') != std::string::npos ? engine_->find(target) : nullptr;
    if (!o) {
        std::function<Object*(Object&)> byName = [&](Object& x) -> Object* {
            if (!x.activeSelf()) return nullptr;
            if (x.name == target) return &x;
            for (auto& c : x.children())
                if (Object* f = byName(*c)) return f;
            return nullptr;
        };
        for (auto& r : engine_->roots())
            if ((o = byName(*r))) break;
    }
    return o && o->activeInHierarchy() ? o : nullptr;
}

void Runner::point(const ScriptLine& line, PointerEvent::Type type, bool alsoUp) {
    Vec2 at;
    if (line.fields.contains("target")) {
        const std::string target = line.fields["target"].get<std::string>();
        Object* o = findShown(target);
        if (!o) {
            log::warn("script line " + std::to_string(line.number) + ": no shown object '" + target + "'");
            return;
        }
        at = engine_->screenPointOf(*o);
    } else {
        at = engine_->view().worldToScreen({line.fields["x"].get<float>(), line.fields["y"].get<float>(), 0});
    }
    engine_->queuePointer({type, at.x, at.y});
    if (alsoUp) engine_->queuePointer({PointerEvent::Type::Up, at.x, at.y});
}

void Runner::apply(const ScriptLine& line) {
    const std::string& a = line.action;
    const Json& f = line.fields;
    if (a == "press") return point(line, PointerEvent::Type::Down, false);
    if (a == "release") return point(line, PointerEvent::Type::Up, false);
    if (a == "tap") return point(line, PointerEvent::Type::Down, true);
    if (a == "network") {
        NetworkReachability r = NetworkReachability::LocalNetwork;
        parseReachability(f["value"].get<std::string>(), r);
        if (wiring_->scriptedReachability) wiring_->scriptedReachability->set(r);
        return;
    }
    if (a == "http") {
        SimulatedHttp* simulated = wiring_->simulatedHttp;
        if (!simulated) return log::warn("script line " + std::to_string(line.number) + ": HTTP rules need --http sim");
        SimulatedHttp::Rule rule;
        rule.pattern = f["url"].get<std::string>();
        rule.fail = f.value("fail", false);
        rule.status = f.value("status", 200);
        rule.body = f.value("body", "");
        rule.delay = f.value("delay", 0.0);
        rule.times = f.value("times", -1);
        simulated->addRule(std::move(rule));
        return;
    }
    if (a == "pause") return engine_->queueApp(AppEvent::Paused);
    if (a == "resume") return engine_->queueApp(AppEvent::Resumed);
    if (a == "focus") return engine_->queueApp(AppEvent::FocusGained);
    if (a == "blur") return engine_->queueApp(AppEvent::FocusLost);
    if (a == "quit") return lifecycle_->quit();
    if (a == "ad") {
        static const std::pair<const char*, AdPlacement> placements[] = {
            {"banner", AdPlacement::Banner}, {"interstitial", AdPlacement::Interstitial}, {"rewarded", AdPlacement::Rewarded}};
        static const std::pair<const char*, AdEvent> events[] = {
            {"loaded", AdEvent::Loaded},   {"failedToLoad", AdEvent::FailedToLoad}, {"opened", AdEvent::Opened},
            {"closed", AdEvent::Closed},   {"rewarded", AdEvent::Rewarded},         {"failedToShow", AdEvent::FailedToShow}};
        AdPlacement p = AdPlacement::Banner;
        AdEvent e = AdEvent::Loaded;
        for (auto& [n, v] : placements)
            if (f["placement"] == n) p = v;
        for (auto& [n, v] : events)
            if (f["event"] == n) e = v;
        if (wiring_->scriptedAds) wiring_->scriptedAds->inject(p, e);
        else log::warn("script line " + std::to_string(line.number) + ": advert events are for headless runs");
        return;
    }
    if (a == "dump") {
        Json fields = Json::object();
        if (f.contains("label")) fields["label"] = f["label"];
        engine_->automation().dumpInto(fields);
        fields["profile"] = profileDump(*store_);
        trace_.emit("dump", fields);
        return;
    }
    if (a == "screenshot") {
        screenshot(f["file"].get<std::string>(), f.value("whole", false));
        return;
    }
    std::string error;
    if (!engine_->automation().run(a, line.fields, error))
        log::warn("script line " + std::to_string(line.number) + ": " + error);
}

bool Runner::screenshot(const std::string& file, bool whole) {
    DrawFrame frame = engine_->drawFrame();
    if (houseAds_) houseAds_->appendTo(frame, engine_->view());
    bool ok = false;
    if (window_) {
        ok = whole ? window_->wholeScreenshot(frame, file) : window_->screenshot(frame, file);
    } else {
        OffscreenWindow offscreen(lifecycle_->screenSize(), dataDir_ + "/sprites", fontsDirectory(settings_));
        ok = offscreen.screenshot(frame, file);
    }
    if (!ok) log::error("the screenshot " + file + " could not be written");
    else log::info("screenshot " + file);
    return ok;
}

void Runner::logDrawStats() {
    const SdlWindow::DrawStats d = window_->drawStats();
    if (d.frames == 0) return;
    char line[320];
    std::snprintf(line, sizeof line,
                  "window: %ld frames, %ld presented; per frame %.1f sprites, %.1f texts, %.2f screens blended,"
                  " %.2f redrawn; textures %.2f MiB (sprites %.2f, texts %.2f); largest texture %.2f times the pixels drawn",
                  d.frames, d.presented, d.sprites / d.frames, d.texts / d.frames, d.screensBlended / d.frames,
                  d.screensRedrawn / d.frames,
                  (d.spriteBytes + d.textBytes) / 1048576.0, d.spriteBytes / 1048576.0, d.textBytes / 1048576.0,
                  d.largestOversize);
    log::info(line);
    if (traceOut_) traceOut_->flush();
}

void Runner::finish(bool quitting) {
    if (quitting) {
        engine_->notifyQuit();
        trace_.emit("quit");
    }
    TracedProfileStore& profile = *wiring_->profile;
    if (profile.hasPending() && !profile.commit()) log::error("the profile could not be saved at the end");
}

// The player hears of a profile that is not being saved, in the first frame that can show a toast.
void Runner::tellAboutProfile() {
    if (!notification::instance) return;
    for (const std::string& text : profileWarnings_.due(wiring_->profile->health()))
        notification::instance->sendNotif(text, "notif");
    // Once for each time a scene change has to wait for file handles or memory.
    if (engine_->waitingForScene() != toldSceneWait_) {
        toldSceneWait_ = engine_->waitingForScene();
        if (toldSceneWait_) notification::instance->sendNotif("صفحه‌ی بعد هنوز باز نشد؛ دوباره امتحان می‌کنیم...", "notif");
    }
}

// After each frame: the screenshot asked for, a fatal data error, the quit, the time limit.
bool Runner::afterFrame(int& status, bool& quitting) {
    tellAboutProfile();
    if (!o_.screenshot.empty() && !screenshotTaken_ && engine_->time() + 1e-9 >= o_.screenshotAt) {
        screenshot(o_.screenshot);
        screenshotTaken_ = true;
    }
    if (engine_->hasFatalError()) {
        complain("velun: ", engine_->lastError());
        status = 1;
        return true;
    }
    if (++frames_ == o_.frames) lifecycle_->quit();
    if (stopSignal) lifecycle_->quit();
    if (lifecycle_->quitRequested()) {
        quitting = true;
        return true;
    }
    return o_.maxTime > 0 && engine_->time() + 1e-9 >= o_.maxTime;
}

// One frame of the window: input, the script's due lines, the step, the drawing. True when it is over.
bool Runner::windowFrame() {
    std::vector<PointerEvent>& pointer = pointer_;
    std::vector<AppEvent>& app = app_;
    pointer.clear();
    app.clear();
    window_->pollEvents(pointer, app);
    std::vector<KeyEvent> keys;
    window_->takeKeys(keys);
    if (pollPage_) pollPage_(app, keys);
    for (auto& k : keys) engine_->queueKey(std::move(k));
    for (auto& e : pointer)
        if (e.type == PointerEvent::Type::Move ||
            !houseAds_->takePointer(e.x, e.y, e.type == PointerEvent::Type::Down, engine_->view()))
            engine_->queuePointer(e);
    for (AppEvent e : app) {
        if (e == AppEvent::Quit) lifecycle_->quit();
        else engine_->queueApp(e);
    }
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::chrono::duration<double>(now - lastFrame_).count();
    lastFrame_ = now;
    while (nextLine_ < script_.size() && script_[nextLine_].t <= engine_->time() + dt) apply(script_[nextLine_++]);
    engine_->setReservedBottom(houseAds_->bannerStrip(static_cast<float>(lifecycle_->screenSize().height)));
    engine_->step(dt);
    DrawFrame frame = engine_->drawFrame();
    houseAds_->appendTo(frame, engine_->view());
    window_->present(frame);
    if (frames_ == 0) log::info("window: first frame presented");
    // A window's trace is read while it runs (the start-up benchmark does).
    if (traceOut_) traceOut_->flush();
    if (betweenFrames_) betweenFrames_();
    return afterFrame(status_, quitting_);
}

// The second launch on one profile: a line on standard error, and in a window the same in Persian
// until the player closes it.
int Runner::tellAlreadyOpen() {
    complain("velun: the game is already open on the profile ", heldElsewhere_,
             " (another copy holds it); this copy ends without touching it");
    if (!window_) return kAlreadyOpenStatus;
    if (!shaper_) shaper_ = std::make_unique<FribidiShaper>();
    DrawFrame frame;
    frame.camera.background = {0.07f, 0.11f, 0.22f, 1};
    const char* lines[] = {"بازی همین حالا در پنجره‌ی دیگری باز است", "همان را ادامه بده :)"};
    float y = 50;
    for (const char* line : lines) {
        DrawItem text;
        text.kind = DrawKind::Text;
        text.transform = Mat4::trs({0, y, 0}, {}, {1, 1, 1});
        text.color = {1, 1, 1, 1};
        text.text = shaper_->shape(line);
        text.fontSize = 56;
        text.bold = y > 0;
        frame.canvas.push_back(std::move(text));
        y -= 110;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int frames = 0;; ++frames) {
        pointer_.clear();
        app_.clear();
        window_->pollEvents(pointer_, app_);
        window_->present(frame);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!o_.screenshot.empty() && !screenshotTaken_ && seconds >= o_.screenshotAt) {
            screenshotTaken_ = window_->screenshot(frame, o_.screenshot);
            if (!screenshotTaken_) log::error("the screenshot " + o_.screenshot + " could not be written");
        }
        const bool closed = std::find(app_.begin(), app_.end(), AppEvent::Quit) != app_.end();
        if (closed || stopSignal || frames + 1 == o_.frames || (o_.maxTime > 0 && seconds >= o_.maxTime)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return kAlreadyOpenStatus;
}

int Runner::run() {
    // Before the set-up: a stop during it (a window takes a while to open) still ends the game as a
    // close does, with its final commit, rather than by the signal's default action.
    catchStopSignals();
    if (!setUp()) return 2;
    if (!heldElsewhere_.empty()) return tellAlreadyOpen();
    if (o_.headless) {
        const double dt = 1.0 / 60.0;
        do {
            const double upcoming = engine_->time() + dt;
            while (nextLine_ < script_.size() && script_[nextLine_].t <= upcoming + 1e-9) apply(script_[nextLine_++]);
            engine_->step(dt);
        } while (!afterFrame(status_, quitting_));
        finish(quitting_);
        return endStatus(status_);
    }
    lastFrame_ = std::chrono::steady_clock::now();
    return runWindow();
}

// A run that ends with progress not on disk has failed, whatever else went well.
int Runner::endStatus(int status) const {
    const std::size_t unsaved = wiring_->profile->unsavedKeys();
    if (unsaved == 0) return status;
    std::cerr << "velun: the profile could not be saved: " << unsaved << " changed keys are lost\n";
    return status ? status : 3;
}

}  // namespace velun
