#include "platform/Steps.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Task.h"

namespace velun {

void Steps::start() {
    if (playOnStart) Run();
}

void Steps::Run() { startSequence(play()); }

void Steps::Log(std::string line) { log::info(line); }

Task Steps::play() {
    do {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step step = steps[i];
            if (step.wait > 0) co_await wait(step.wait);
            if (!step.call.empty()) {
                Object* target = step.target ? step.target.get() : &object();
                if (target)
                    for (std::size_t c = 0; c < target->components().size(); ++c)
                        target->components()[c]->call(step.call, step.arg);
            }
            if (!step.get.empty()) {
                HttpResult r = co_await get(step.get);
                log::info("GET " + step.get + (r.ok ? " ok " + std::to_string(r.status) : " failed: " + r.error));
            }
            if (!step.log.empty()) log::info(step.log);
        }
        if (loop && steps.empty()) co_await nextFrame();
    } while (loop);
}

}  // namespace velun
