#include "platform/CallCheck.h"

#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/ClassRegistry.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Steps.h"

namespace velun {
namespace {

bool binds(const Object& receiver, const std::string& op) {
    for (const auto& c : receiver.components())
        if (c->classInfo() && c->classInfo()->ops.contains(op)) return true;
    return false;
}

void check(Engine& engine, const Object& o, std::vector<std::string>& out) {
    for (const auto& c : o.components()) {
        if (const auto* button = dynamic_cast<const Button*>(c.get())) {
            for (const auto* calls : {&button->onPress, &button->onRelease, &button->onTap})
                for (const ButtonCall& call : *calls) {
                    const Object* target = call.target ? call.target.get() : &o;
                    if (target && !binds(*target, call.call))
                        out.push_back("button '" + o.path() + "': nothing on '" + target->path() + "' takes '" +
                                      call.call + "'");
                }
        } else if (const auto* steps = dynamic_cast<const Steps*>(c.get())) {
            for (std::size_t i = 0; i < steps->steps.size(); ++i) {
                const Step& step = steps->steps[i];
                if (step.call.empty()) continue;
                const Object* target = step.target ? step.target.get() : &o;
                if (target && !binds(*target, step.call))
                    out.push_back("step " + std::to_string(i) + " of '" + o.path() + "': nothing on '" +
                                  target->path() + "' takes '" + step.call + "'");
            }
        } else if (const auto* animator = dynamic_cast<const Animator*>(c.get())) {
            if (animator->controller.empty()) continue;
            std::string error;
            const auto ctrl = engine.animController(animator->controller, error);
            if (!ctrl) {
                out.push_back("animator on '" + o.path() + "': " + error);
                continue;
            }
            for (const AnimClip& clip : ctrl->clips)
                for (const auto& ev : clip.events) {
                    const Object* receiver = ev.path.empty() ? &o : o.find(ev.path);
                    if (!receiver)
                        out.push_back("animation event '" + ev.call + "' on '" + o.path() + "': no object at '" +
                                      ev.path + "'");
                    else if (!binds(*receiver, ev.call))
                        out.push_back("animation event '" + ev.call + "' on '" + o.path() +
                                      (ev.path.empty() ? "" : "/" + ev.path) + "': nothing there takes it");
                }
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) check(engine, *o.child(i), out);
}

}  // namespace

std::vector<std::string> unboundCalls(Engine& engine, const Object& root) {
    std::vector<std::string> out;
    check(engine, root, out);
    return out;
}

}  // namespace velun
