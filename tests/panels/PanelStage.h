#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessSession.h"
#include "platform/headless/MemoryProfileStore.h"

namespace velun::test {

// A bare stage for the daily cards and the roulette, kept beside these tests (the game never ships it).
inline const std::string kPanelsScene = VELUN_SOURCE_DIR "/tests/panels/fixtures/panelsTest.json";

// The panels' test scene on a profile past the menu's first run, holding 60 coins, with every
// component started.
struct PanelStage {
    explicit PanelStage(std::uint64_t seed = 7);

    void steps(int frames);
    void seconds(double s);
    bool stepUntil(const std::function<bool()>& pred, double maxSeconds = 20) {
        return session->stepUntil(pred, maxSeconds);
    }
    // One pointer event at the object's place on the screen, then one frame.
    void press(const Object& o);
    void release(const Object& o);

    Object& find(const std::string& path) const;
    // The trace lines of one kind, from line `from` on.
    std::vector<Json> events(const std::string& ev, std::size_t from = 0) const;
    std::size_t traceSize() const { return events("").size(); }
    // The "cue" lines named `name` from line `from` on.
    std::vector<Json> cues(const std::string& name, std::size_t from = 0) const;
    int coins() const { return store.getInt("velun-coins"); }
    // The prize was paid into the wallet: the coins grew by `amount` (the panels need no menu for it)
    // and nothing is pending any more.
    bool granted(const std::string& item, int amount) const;

    // Warnings and errors in the log: unbound handlers, bad data, a prize no table row pays.
    std::vector<std::string> warnings() const;

    MemoryProfileStore store;
    std::unique_ptr<HeadlessSession> session;

private:
    void pointer(const Object& o, PointerEvent::Type type);
};

}  // namespace velun::test
