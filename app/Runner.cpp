#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "app/GameClasses.h"
#include "app/InstallPaths.h"
#include "app/ProfileWarnings.h"
#include "app/StoredValues.h"
#include "freecoins/PendingPrize.h"
#include "stage/PendingEntry.h"
#include "stage/notification.h"
#include "platform/EngineClasses.h"
#include "platform/Engine.h"
#include "platform/InputFile.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Trace.h"
#include "platform/TracedHttp.h"
#include "platform/TracedProfileStore.h"
#include "platform/fribidi/FribidiShaper.h"
#include "platform/headless/HeadlessLifecycle.h"
#include "platform/headless/MemoryProfileStore.h"
#include "platform/headless/RecordingIntents.h"
#include "platform/StoredNotifications.h"
#include "platform/WorldTime.h"
#include "platform/headless/RecordingVibration.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptedAds.h"
#include "platform/headless/ScriptedReachability.h"
#include "platform/headless/SimulatedHttp.h"
#include "platform/house/HouseAds.h"
#include "platform/mixer/MixerAudio.h"
#include "platform/sdl/OffscreenWindow.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/SdlIntents.h"
#include "platform/sdl/SdlTextMeasure.h"
#include "platform/sdl/SdlVibration.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SdlWindowOptions.h"
#include "platform/sound/RecordingAudio.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebHttp.h"
#include "platform/web/WebIntents.h"
#include "platform/web/WebNotifications.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebProfileStore.h"
#include "platform/web/WebReachability.h"
#include "platform/web/WebVibration.h"
#else
#include "platform/curl/CurlHttp.h"
#include "platform/notify/LibnotifyDelivery.h"
#include "platform/posix/InterfaceReachability.h"
#include "platform/sqlite/SqliteProfileStore.h"
#endif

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

// One line on standard error; what it quotes from files and flags cannot break it into more.
template <class... Parts>
void complain(const Parts&... parts) {
    std::ostringstream text;
    (text << ... << parts);
    std::cerr << escapeForLog(text.str()) << "\n";
}

Json profileDump(const ProfileStore& store) {
    Json out = Json::object();
    for (auto& [key, value] : store.all()) {
        if (const int* i = std::get_if<int>(&value)) out[key] = *i;
        else out[key] = std::get<std::string>(value);
    }
    return out;
}

class Runner {
public:
    explicit Runner(const RunOptions& o) : o_(o) {}
    int run();

private:
    bool setUp();
    bool loadSettings();
    void apply(const ScriptLine& line);
    void point(const ScriptLine& line, PointerEvent::Type type, bool alsoUp);
    // whole: in a window, the frame drawn whole off the screen rather than the kept picture.
    bool screenshot(const std::string& file, bool whole = false);
    void finish(bool quitting);
    void tellAboutProfile();
    int endStatus(int status) const;
    void logDrawStats();
    bool afterFrame(int& status, bool& quitting);
    bool windowFrame();
    Object* findShown(const std::string& target);
    int tellAlreadyOpen();

    RunOptions o_;
    std::string dataDir_;
    Settings settings_;
    std::ofstream traceFile_;
    std::ostream* traceOut_ = nullptr;
    Trace trace_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<Lifecycle> lifecycle_;
    std::unique_ptr<ProfileStore> store_;
    std::unique_ptr<TracedProfileStore> profile_;
    ProfileWarnings profileWarnings_;
    std::unique_ptr<Http> http_;
    SimulatedHttp* simulated_ = nullptr;
    std::unique_ptr<TracedHttp> tracedHttp_;
    std::unique_ptr<Reachability> reachability_;
    ScriptedReachability* scriptedReachability_ = nullptr;
#ifndef __EMSCRIPTEN__
    std::unique_ptr<LibnotifyDelivery> desktopNotes_;
#endif
    std::unique_ptr<StoredNotifications> notifications_;
    std::unique_ptr<Intents> desktopIntents_;
    std::unique_ptr<Intents> intents_;
    std::unique_ptr<Vibration> haptics_;
    std::unique_ptr<Vibration> vibration_;
    std::unique_ptr<ScriptedAds> ads_;
    std::unique_ptr<HouseAds> houseAds_;
    std::unique_ptr<FribidiShaper> shaper_;
    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<SdlTextMeasure> measure_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Engine> engine_;
    std::vector<ScriptLine> script_;
    bool screenshotTaken_ = false;
    std::size_t nextLine_ = 0;
    std::chrono::steady_clock::time_point lastFrame_;
    bool quitting_ = false;
    int status_ = 0;
    std::vector<PointerEvent> pointer_;
    std::vector<AppEvent> app_;
#ifdef __EMSCRIPTEN__
    std::unique_ptr<WebPage> page_;
    MixerAudio* mixer_ = nullptr;
#endif
    int frames_ = 0;
    // Another copy of the game holds the profile: this one only says so and ends.
    std::string heldElsewhere_;
    bool toldSceneWait_ = false;
};

// The exit status of a launch that found the game already open on its profile.
constexpr int kAlreadyOpenStatus = 4;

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
    if (o_.maxTime <= 0 && o_.headless) o_.maxTime = 3600;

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
    auto clock = [this] { return engine_ ? engine_->time() : 0.0; };
    trace_.setClock(clock);

    ScreenSize size;
    if (!o_.window.empty()) parseWindowSize(o_.window, size);
    if (o_.headless) {
        lifecycle_ = std::make_unique<HeadlessLifecycle>(size);
    } else {
        SdlWindowOptions wo;
        wo.size = size;
#ifndef __EMSCRIPTEN__
        wo.fitToDisplay = o_.window.empty();  // a page's canvas follows the page instead
#endif
        wo.spritesDirectory = dataDir_ + "/sprites";
        wo.fontsDirectory = settings_.getString("fontsDirectory", defaultFontsDirectory());
        window_ = SdlWindow::open(wo);
        if (!window_) {
            std::cerr << "velun: no window could be opened; run with --headless\n";
            return false;
        }
        lifecycle_ = std::make_unique<WindowLifecycle>(*window_);
#ifdef __EMSCRIPTEN__
        page_ = std::make_unique<WebPage>();
#endif
    }

    std::vector<std::string> unreadable;
    if (o_.profile.empty() && o_.headless) {
        store_ = std::make_unique<MemoryProfileStore>();
    } else {
#ifdef __EMSCRIPTEN__
        auto opened = WebProfileStore::open();
        if (opened.setAside())
            log::warn("the stored profile was damaged (" + opened.why + ") and was set aside as " + opened.setAsideAs);
        profileWarnings_.opened(opened.setAside(), false, false);
        store_ = std::move(opened.store);
#else
        const std::filesystem::path path =
            o_.profile.empty() ? SqliteProfileStore::defaultPath() : std::filesystem::path(o_.profile);
        SqliteProfileStore::Options options;
        // A path given on the command line may hold anything: only a profile the game made is moved aside.
        options.onlyOwnFiles = !o_.profile.empty();
        // Seconds a launch waits for another one to let go of the profile before it says the game is open.
        const double lockWait = settings_.getDouble("profileLockWait", 2.0);
        options.lockWait = std::chrono::milliseconds(
            std::isfinite(lockWait) ? static_cast<long>(std::clamp(lockWait, 0.0, 60.0) * 1000) : 2000);
        options.holdsNothingOfThePlayers = [](const SqliteProfileStore::Entries& e) {
            return holdsOnlyFirstRunValues(e);
        };
        auto opened = SqliteProfileStore::open(path, options);
        if (!opened.refused.empty()) {
            complain("velun: ", o_.profile.empty() ? "the profile " : "--profile ", opened.refused,
                     "; give the path of a profile file");
            return false;
        }
        if (opened.heldElsewhere) {
            heldElsewhere_ = path.string();
            return true;
        }
        profileWarnings_.opened(opened.setAside(), !opened.restoredFrom.empty(), !opened.damage.empty());
        for (const auto& [key, why] : opened.badRows) unreadable.push_back(key);
        store_ = std::move(opened.store);
#endif
    }
    // Checked before anything reads them for arithmetic.
    const std::vector<MendedValue> mended = mendStoredValues(*store_, unreadable);
    for (const MendedValue& m : mended)
        log::warn("profile: " + m.key + " held " + m.why);
    if (!mended.empty()) {
        profileWarnings_.mended();
        store_->commit();
    }
    profile_ = std::make_unique<TracedProfileStore>(*store_, trace_);
    // An entry fee still pending from the last run paid for a match that never began.
    if (const int refund = settlePendingEntry(*profile_)) {
        log::info("the entry fee of a match that never began goes back: " + std::to_string(refund) + " coins");
        profileWarnings_.refunded(refund);
        profile_->commit();
    }
    // So is a prize of the wheel or the cards decided and not yet paid when the game ended.
    if (const int prize = settlePendingPrize(*profile_)) {
        log::info("a prize decided in the last run is paid: " + std::to_string(prize) + " coins");
        profileWarnings_.prizeKept(prize);
        profile_->commit();
    }

    const std::string httpMode = o_.http.empty() ? (o_.headless ? "sim" : "real") : o_.http;
    if (httpMode == "real") {
#ifdef __EMSCRIPTEN__
        http_ = std::make_unique<WebHttp>();
#else
        http_ = std::make_unique<CurlHttp>();
#endif
    } else if (httpMode == "sim") {
        SimulatedHttp::World world;
        std::string error;
        if (!SimulatedHttp::worldFromSettings(settings_, world, error)) {
            complain("velun: ", error);
            return false;
        }
        auto sim = std::make_unique<SimulatedHttp>(std::move(world), clock);
        simulated_ = sim.get();
        http_ = std::move(sim);
    } else {
        complain("velun: --http takes sim or real, got '", httpMode, "'");
        return false;
    }
    tracedHttp_ = std::make_unique<TracedHttp>(*http_, trace_);

    const std::string network = settings_.getString("network", o_.headless ? "local" : "auto");
    if (o_.headless) {
        NetworkReachability r = NetworkReachability::LocalNetwork;
        if (network != "auto" && !parseReachability(network, r)) {
            std::cerr << "velun: network must be none, mobile, local or auto\n";
            return false;
        }
        auto sr = std::make_unique<ScriptedReachability>(r);
        scriptedReachability_ = sr.get();
        reachability_ = std::move(sr);
    } else {
        std::optional<NetworkReachability> forced;
#ifdef __EMSCRIPTEN__
        using DeviceReachability = WebReachability;
#else
        using DeviceReachability = InterfaceReachability;
#endif
        if (!DeviceReachability::parseSetting(network, forced)) {
            std::cerr << "velun: network must be none, mobile, local or auto\n";
            return false;
        }
#ifdef __EMSCRIPTEN__
        const auto checks = settings_.getList("internetCheckUrls");
        reachability_ = std::make_unique<WebReachability>(forced, checks.empty() ? "" : checks.front());
#else
        reachability_ = std::make_unique<DeviceReachability>(forced);
#endif
    }

    // The phone's clock: pinned by "deviceClockStart" (always headless), else the local time.
    CivilTime phoneStart;
    const bool pinned = settings_.has("deviceClockStart") &&
                        parseIsoLocal(settings_.getString("deviceClockStart"), phoneStart);
    auto phoneNow = [this, pinned, start = pinned ? unixFromCivil(phoneStart) : 0]() -> std::int64_t {
        if (pinned) return start + static_cast<std::int64_t>(std::floor(engine_ ? engine_->time() : 0.0));
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return static_cast<std::int64_t>(now) + local.tm_gmtoff;
    };
#ifdef __EMSCRIPTEN__
    // Written past the trace: the schedule is the service's, not a game write.
    notifications_ = std::make_unique<WebNotifications>(*store_, trace_, phoneNow);
#else
    if (!o_.headless) desktopNotes_ = std::make_unique<LibnotifyDelivery>("Velun");
    // Written past the trace: the schedule is the service's, not a game write.
    notifications_ = std::make_unique<StoredNotifications>(*store_, trace_, phoneNow, desktopNotes_.get());
#endif
    notifications_->catchUp();
    const std::string packageId = settings_.getString("packageId", "ir.velun.quiz");
    if (!o_.headless) {
#ifdef __EMSCRIPTEN__
        desktopIntents_ = std::make_unique<WebIntents>(packageId);
#else
        desktopIntents_ = std::make_unique<SdlIntents>(packageId);
#endif
#ifdef __EMSCRIPTEN__
        haptics_ = std::make_unique<WebVibration>();
#else
        haptics_ = std::make_unique<SdlVibration>();
#endif
    }
    auto intents = std::make_unique<RecordingIntents>(trace_, packageId, desktopIntents_.get());
    // Headless, a simulated device opens what is started only when the settings say so.
    intents->setHandledWithoutDevice(settings_.getBool("intentsOpen", false));
    // A simulated phone has a store app unless told otherwise; the desktop has none.
    intents->setStoreWithoutDevice(settings_.getBool("storeApp", true));
    intents_ = std::move(intents);
    vibration_ = std::make_unique<RecordingVibration>(trace_, haptics_.get());
    shaper_ = std::make_unique<FribidiShaper>();
    Advertising* adverts = nullptr;
    if (o_.headless) {
        ads_ = std::make_unique<ScriptedAds>(trace_);
        adverts = ads_.get();
    } else {
        HouseAds::Options house;
        house.loadDelay = settings_.getDouble("adLoadDelay", house.loadDelay);
        house.failLoading = settings_.getBool("adFail", false);
        houseAds_ = std::make_unique<HouseAds>(house, trace_, shaper_.get());
        adverts = houseAds_.get();
    }
    if (o_.headless) {
        auto rec = std::make_unique<RecordingAudio>(dataDir_ + "/sounds");
        rec->setClock(clock);
        rec->keepPlays(false);  // the trace has every cue
        audio_ = std::move(rec);
    } else {
#ifdef __EMSCRIPTEN__
        // A page has no threads; its buffer is filled between frames, so it must outlast a slow frame.
        auto mixer = std::make_unique<MixerAudio>(dataDir_ + "/sounds", false,
                                                  settings_.getInt("audioBufferFrames", 2048));
        mixer_ = mixer.get();
        audio_ = std::move(mixer);
#else
        audio_ = std::make_unique<MixerAudio>(dataDir_ + "/sounds", true,
                                              settings_.getInt("audioBufferFrames", MixerAudio::defaultBufferFrames));
#endif
    }

    Services services;
    services.profile = profile_.get();
    services.http = tracedHttp_.get();
    services.reachability = reachability_.get();
    services.notifications = notifications_.get();
    services.intents = intents_.get();
    services.vibration = vibration_.get();
    services.ads = adverts;
    services.shaper = shaper_.get();
    fonts_ = std::make_unique<FontSet>(FontSet::defaultFiles(settings_.getString("fontsDirectory", defaultFontsDirectory())));
    measure_ = std::make_unique<SdlTextMeasure>(*fonts_);
    services.measure = measure_.get();
    services.lifecycle = lifecycle_.get();
    services.audio = audio_.get();
    services.settings = &settings_;
    services.trace = &trace_;
    engine_ = std::make_unique<Engine>(services, dataDir_);
    const std::uint64_t seed = runSeed(o_);
    if (!o_.seed && !o_.headless) log::info("seed " + std::to_string(seed) + " (--seed " + std::to_string(seed) + " replays this run)");
    engine_->random().seed(seed);
    // In a window a still screen with idle motion is presented only as often as that motion needs.
    if (!o_.headless) engine_->setIdleMotionRate(settings_.getDouble("idleMotionRate", 8));
    registerEngineClasses(engine_->classes());
    registerGameClasses(engine_->classes(), engine_->automation());

    if (!o_.script.empty()) {
        std::string text, error;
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
    if (!o_.room.empty()) {
        profile_->setString("velun-room", o_.room);
        // Straight into a match, the opponent setting is what a menu visit would have left.
        if (!profile_->hasKey("velun-aiPossibility")) profile_->setInt("velun-aiPossibility", 88);
        profile_->commit();
    }
    lifecycle_->keepAwake(true);
    // Until the menu is built, leaving a match ends a headless run and starts a new match in a window.
    engine_->setMissingSceneHandler([this](const std::string& name) {
        if (name != "menu") return false;
        if (o_.headless) {
            log::info("there is no menu scene yet: the run ends here");
            lifecycle_->quit();
            return true;
        }
        log::info("there is no menu scene yet: a new match starts");
        engine_->loadScene(o_.scene);
        return true;
    });
    std::string error;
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
        if (scriptedReachability_) scriptedReachability_->set(r);
        return;
    }
    if (a == "http") {
        if (!simulated_) return log::warn("script line " + std::to_string(line.number) + ": HTTP rules need --http sim");
        SimulatedHttp::Rule rule;
        rule.pattern = f["url"].get<std::string>();
        rule.fail = f.value("fail", false);
        rule.status = f.value("status", 200);
        rule.body = f.value("body", "");
        rule.delay = f.value("delay", 0.0);
        rule.times = f.value("times", -1);
        simulated_->addRule(std::move(rule));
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
        if (ads_) ads_->inject(p, e);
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
        OffscreenWindow offscreen(lifecycle_->screenSize(), dataDir_ + "/sprites", settings_.getString("fontsDirectory", defaultFontsDirectory()));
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
    if (profile_->hasPending() && !profile_->commit()) log::error("the profile could not be saved at the end");
}

// The player hears of a profile that is not being saved, in the first frame that can show a toast.
void Runner::tellAboutProfile() {
    if (!notification::instance) return;
    for (const std::string& text : profileWarnings_.due(profile_->health()))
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
#ifdef __EMSCRIPTEN__
    page_->pollEvents(app, keys);
#endif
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
#ifdef __EMSCRIPTEN__
    mixer_->pump();  // long sounds are made between frames, none before the first
#endif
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
#ifdef __EMSCRIPTEN__
    // The browser calls each frame; the runner lives on with the page.
    page_->setLocator([this](const std::string& name, float& x, float& y) {
        Object* o = findShown(name);
        if (!o) return false;
        const Vec2 at = engine_->screenPointOf(*o);
        x = at.x;
        y = at.y;
        return true;
    });
    // The tap table of the page's tests: buttons as drawn, inert while tapped, and where a touch landed.
    page_->setInspector([this](const std::string& request) -> std::string {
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
    page_->setWholeShot([this](const std::string& file) { return screenshot(file, true); });
    page_->run([this] { return windowFrame(); }, [this] {
        logDrawStats();
        finish(quitting_);
    });
    return 0;
#else
    while (!windowFrame()) {
    }
    logDrawStats();
    finish(quitting_);
    return endStatus(status_);
#endif
}

// A run that ends with progress not on disk has failed, whatever else went well.
int Runner::endStatus(int status) const {
    const std::size_t unsaved = profile_->unsavedKeys();
    if (unsaved == 0) return status;
    std::cerr << "velun: the profile could not be saved: " << unsaved << " changed keys are lost\n";
    return status ? status : 3;
}

}  // namespace

int runGame(const RunOptions& options) {
#ifdef __EMSCRIPTEN__
    // The page outlives main(): the browser keeps calling the runner's frames.
    return (new Runner(options))->run();
#else
    Runner runner(options);
    return runner.run();
#endif
}

}  // namespace velun
