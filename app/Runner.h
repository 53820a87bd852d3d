#pragma once
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameWiring.h"
#include "app/ProfileWarnings.h"
#include "platform/Settings.h"
#include "platform/Trace.h"
#include "platform/headless/Script.h"
#include "platform/house/HouseAds.h"
#include "platform/sdl/SdlWindow.h"

namespace velun {

// How one run of the game is set up: the command line's options.
struct RunOptions {
    bool headless = false;
    // Unset: a fresh draw in a window or a page (logged, so the match can be replayed); 1 headless,
    // so that a run without --seed stays repeatable.
    std::optional<std::uint64_t> seed;
    std::string profile;  // empty: the default file (a window) or memory (headless)
    std::string config;
    std::vector<std::string> sets;
    std::string scene = "menu";
    std::string room;
    std::string script;
    std::string trace;  // empty: standard output when headless, none in a window
    double maxTime = 0;  // virtual seconds; 0: none in a window, 3600 headless
    int frames = 0;      // quits, as closing the window does, after this many frames; 0: no limit
    double autoplay = -1;
    std::string screenshot;
    double screenshotAt = 0;
    std::string http;  // "sim" or "real"; empty: sim headless, real in a window
    std::string window;  // WxH; empty: 540x960, made smaller in a window to fit the screen it opens on
    std::string dataDir;  // empty: the data/ folder of the source tree
};

// The seed a run plays with: the one given, 1 headless, otherwise a fresh one.
std::uint64_t runSeed(const RunOptions& options);

// Runs the game until it quits or the time is up; returns the exit status. Defined beside the window's start of the
// platform built (app/DesktopStart.cpp or app/WebStart.cpp): a page outlives main().
int runGame(const RunOptions& options);

// One run of the game: its start on the platform asked for, then its frames. Each platform's start is a short
// function of its own: startHeadless() (app/HeadlessStart.cpp), startWindow() on the desktop (app/DesktopStart.cpp)
// or in a browser page (app/WebStart.cpp); all of them end in startGame() over the one wiring of the game's services
// (app/GameWiring.h), which the tests' HeadlessSession shares.
class Runner {
public:
    explicit Runner(const RunOptions& o) : o_(o) {}
    int run();

private:
    bool setUp();
    bool loadSettings();
    bool openTrace();
    bool startHeadless();
    bool startWindow();
    // The common parts of the starts.
    bool openWindow(const SdlWindowOptions& options);
    bool openProfile();
    bool openStoredProfile(std::vector<std::string>& unreadable);  // the platform's own kind of profile
    void settleProfile();
    bool chooseHttp(Devices& devices);
    std::unique_ptr<Http> realHttp();  // the platform's own
    void openHouseAds(Devices& devices);
    bool startGame(const Devices& devices);
    int runWindow();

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
    ProfileWarnings profileWarnings_;
    // A platform's devices.
    std::unique_ptr<Http> http_;
    std::unique_ptr<Reachability> reachability_;
    std::unique_ptr<NotificationDelivery> desktopNotes_;
    std::unique_ptr<Intents> desktopIntents_;
    std::unique_ptr<Vibration> haptics_;
    std::unique_ptr<HouseAds> houseAds_;
    std::unique_ptr<Audio> audio_;
    // A page's own input, and its sound made between frames.
    std::function<void(std::vector<AppEvent>&, std::vector<KeyEvent>&)> pollPage_;
    std::function<void()> betweenFrames_;
    std::unique_ptr<FribidiShaper> shaper_;  // only for the already-open notice, which has no game
    std::unique_ptr<GameWiring> wiring_;
    Engine* engine_ = nullptr;
    std::vector<ScriptLine> script_;
    bool screenshotTaken_ = false;
    std::size_t nextLine_ = 0;
    std::chrono::steady_clock::time_point lastFrame_;
    bool quitting_ = false;
    int status_ = 0;
    std::vector<PointerEvent> pointer_;
    std::vector<AppEvent> app_;
    int frames_ = 0;
    // Another copy of the game holds the profile: this one only says so and ends.
    std::string heldElsewhere_;
    bool toldSceneWait_ = false;
};

// One line on standard error; what it quotes from files and flags cannot break it into more.
template <class... Parts>
void complain(const Parts&... parts) {
    std::ostringstream text;
    (text << ... << parts);
    std::cerr << escapeForLog(text.str()) << "\n";
}

// The exit status of a launch that found the game already open on its profile.
constexpr int kAlreadyOpenStatus = 4;

}  // namespace velun
