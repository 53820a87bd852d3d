#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/Runner.h"
#include "platform/Log.h"
#include "platform/curl/CurlHttp.h"
#include "platform/mixer/MixerAudio.h"
#include "platform/notify/LibnotifyDelivery.h"
#include "platform/posix/InterfaceReachability.h"
#include "platform/sdl/SdlIntents.h"
#include "platform/sdl/SdlVibration.h"
#include "platform/sdl/SdlWindowOptions.h"
#include "platform/sqlite/SqliteProfileStore.h"

namespace velun {

// A window on the desktop: SQLite profile, curl, the network interfaces, desktop notifications, the desktop's URL
// handler, haptics where present, the house ads and SDL2_mixer.
bool Runner::startWindow() {
    SdlWindowOptions wo;
    if (!o_.window.empty()) parseWindowSize(o_.window, wo.size);
    wo.fitToDisplay = o_.window.empty();
    wo.spritesDirectory = dataDir_ + "/sprites";
    wo.fontsDirectory = fontsDirectory(settings_);
    if (!openWindow(wo)) return false;
    if (!openProfile()) return false;
    if (!heldElsewhere_.empty()) return true;
    Devices devices;
    devices.lifecycle = lifecycle_.get();
    if (!chooseHttp(devices)) return false;
    std::optional<NetworkReachability> forced;
    if (!InterfaceReachability::parseSetting(settings_.getString("network", "auto"), forced)) {
        std::cerr << "velun: network must be none, mobile, local or auto\n";
        return false;
    }
    reachability_ = std::make_unique<InterfaceReachability>(forced);
    devices.reachability = reachability_.get();
    desktopNotes_ = std::make_unique<LibnotifyDelivery>("Velun");
    devices.notifications = [this](ProfileStore& store, Trace& trace, StoredNotifications::Clock clock) {
        return std::make_unique<StoredNotifications>(store, trace, std::move(clock), desktopNotes_.get());
    };
    desktopIntents_ = std::make_unique<SdlIntents>(settings_.getString("packageId", "ir.velun.quiz"));
    devices.intents = desktopIntents_.get();
    haptics_ = std::make_unique<SdlVibration>();
    devices.haptics = haptics_.get();
    openHouseAds(devices);
    audio_ = std::make_unique<MixerAudio>(dataDir_ + "/sounds", true,
                                          settings_.getInt("audioBufferFrames", MixerAudio::defaultBufferFrames));
    devices.audio = audio_.get();
    return startGame(devices);
}

// The profile file: the default one, or the one --profile names.
bool Runner::openStoredProfile(std::vector<std::string>& unreadable) {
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
    return true;
}

std::unique_ptr<Http> Runner::realHttp() { return std::make_unique<CurlHttp>(); }

int Runner::runWindow() {
    while (!windowFrame()) {
    }
    logDrawStats();
    finish(quitting_);
    return endStatus(status_);
}

int runGame(const RunOptions& options) {
    Runner runner(options);
    return runner.run();
}

}  // namespace velun
