#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/HeadlessSession.h"
#include "platform/headless/MemoryProfileStore.h"

namespace velun::test {

// A profile that remembers which keys each commit carried, to show what one frame saves together.
class CommitLog : public MemoryProfileStore {
public:
    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool commit() override;
    std::vector<std::set<std::string>> commitsMade;

private:
    std::set<std::string> open_;
};

// A bare stage for the skin shop and the keyboard, kept beside these tests (the game never ships it).
inline const std::string kShopScene = VELUN_SOURCE_DIR "/tests/shop/fixtures/shopTest.json";

// The shop's test scene (or the menu) with a profile past the menu's first run and tutorial, on the
// virtual clock, uncovered and started.
struct ShopStage {
    explicit ShopStage(int coins = 60, const std::string& name = "player", std::uint64_t seed = 7,
                       const std::string& scene = kShopScene);

    void steps(int frames);
    void seconds(double s);
    // One pointer event at the object's place on the screen, then one frame.
    void press(const Object& o);
    void release(const Object& o);
    void tap(const Object& o);
    // Pressed on the object, the finger slides off to a corner of the screen and lets go there.
    void pressAndSlideOff(const Object& o);
    void pressAvatar();
    void releaseAvatar();
    void openKeyboard();
    // Taps the key of that character on the page on show.
    void type(const std::string& character);

    Object& find(const std::string& path) const;
    // The trace lines of one kind, from line `from` on.
    std::vector<Json> events(const std::string& ev, std::size_t from = 0) const;
    std::size_t traceSize() const { return events("").size(); }
    std::string shaped(const std::string& text) const { return session->shaper.shape(text); }

    CommitLog store;
    std::unique_ptr<HeadlessSession> session;

private:
    void pointer(const Object& o, PointerEvent::Type type);
};

}  // namespace velun::test
