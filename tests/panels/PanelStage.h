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
    // Whether the menu's driver can pay grants yet; without it a grant leaves a warning naming the item.
    bool canGrant() const;
    // The grant of `item` was made: the coins grew by `amount`, or the warning names the item.
    bool granted(const std::string& item, int amount) const;

    // Warnings and errors in the log other than a missing grant: unbound handlers, bad data.
    std::vector<std::string> warnings() const;

    MemoryProfileStore store;
    std::unique_ptr<HeadlessSession> session;

private:
    void pointer(const Object& o, PointerEvent::Type type);
};

}  // namespace velun::test
