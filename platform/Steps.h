#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace velun {

class Task;

// One step of a Steps sequence: wait, call an operation on an object, fetch a URL or log.
struct Step {
    double wait = 0;
    Ref<Object> target;  // for "call": empty is this object
    std::string call;
    Json arg;
    std::string get;  // a URL; the outcome goes to the log
    std::string log;
    template <class V>
    void visit(V& v) {
        v("wait", wait);
        v("target", target);
        v("call", call);
        v("arg", arg);
        v("get", get);
        v("log", log);
    }
};

// A timed sequence written in scene data: designers pace intros and effects with it.
class Steps : public Component {
public:
    std::vector<Step> steps;
    bool loop = false;
    bool playOnStart = true;

    void start() override;
    void Run();
    void Log(std::string line);

private:
    Task play();
};

}  // namespace velun
