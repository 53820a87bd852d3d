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

bool PanelStage::canGrant() const {
    const ClassInfo* driver = session->engine->classes().find("menuController");
    return driver && driver->ops.contains("shopPanelItems");
}

bool PanelStage::granted(const std::string& item, int amount) const {
    if (canGrant()) return coins() == 60 + amount;
    const std::string warning = "no coin grant for " + item + ":";
    for (auto& e : events("log"))
        if (e["line"].get<std::string>().find(warning) != std::string::npos) return true;
    return false;
}

std::vector<std::string> PanelStage::warnings() const {
    std::vector<std::string> out;
    for (auto& e : events("log")) {
        const std::string line = e["line"].get<std::string>();
        if (e["level"] != "info" && line.find("no coin grant for") == std::string::npos) out.push_back(line);
    }
    return out;
}

}  // namespace velun::test
