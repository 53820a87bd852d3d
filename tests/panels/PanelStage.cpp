#include "PanelStage.h"

#include <sstream>
#include <stdexcept>

#include "platform/ClassRegistry.h"

namespace velun::test {

PanelStage::PanelStage(std::uint64_t seed) {
    store.setInt("itsFirsTimeUserInstallOurGame", 1);
    store.setInt("itsFirsTimeUserInstallOurGame2", 1);
    store.setInt("velun-tutorials", 1);
    store.setInt("velun-rateUs", 1);
    store.setInt("velun-coins", 60);
    store.commit();
    session = std::make_unique<HeadlessSession>(store, seed, "", -1, kPanelsScene);
    seconds(0.5);
}

void PanelStage::steps(int frames) {
    for (int i = 0; i < frames; ++i) session->step();
}

void PanelStage::seconds(double s) { steps(static_cast<int>(s * 60 + 0.5)); }

void PanelStage::pointer(const Object& o, PointerEvent::Type type) {
    const Vec2 at = session->engine->screenPointOf(o);
    session->engine->queuePointer({type, at.x, at.y});
    session->step();
}

void PanelStage::press(const Object& o) { pointer(o, PointerEvent::Type::Down); }
void PanelStage::release(const Object& o) { pointer(o, PointerEvent::Type::Up); }

Object& PanelStage::find(const std::string& path) const { return session->object(path); }

std::vector<Json> PanelStage::events(const std::string& ev, std::size_t from) const {
    return session->traceEvents(ev, from);
}

std::vector<Json> PanelStage::cues(const std::string& name, std::size_t from) const {
    std::vector<Json> out;
    for (auto& e : events("cue", from))
        if (e["name"] == name) out.push_back(e);
    return out;
}

bool PanelStage::granted(const std::string&, int amount) const {
    return coins() == 60 + amount && store.getString("velun-pendingPrize").empty();
}

std::vector<std::string> PanelStage::warnings() const {
    std::vector<std::string> out;
    for (auto& e : events("log"))
        if (e["level"] != "info") out.push_back(e["line"].get<std::string>());
    return out;
}

}  // namespace velun::test
