#pragma once
#include "platform/Reachability.h"

namespace velun {

class ScriptedReachability : public Reachability {
public:
    explicit ScriptedReachability(NetworkReachability r = NetworkReachability::LocalNetwork) : value_(r) {}
    NetworkReachability current() override { return value_; }
    void set(NetworkReachability r) { value_ = r; }

private:
    NetworkReachability value_;
};

}  // namespace velun
