#pragma once

namespace velun::test {

// A loopback port whose accept queue is already full and never drained: the kernel drops
// further connection attempts, so a client's connect hangs until its own time-out.
class FullBacklogPort {
public:
    FullBacklogPort();
    ~FullBacklogPort();
    FullBacklogPort(const FullBacklogPort&) = delete;
    FullBacklogPort& operator=(const FullBacklogPort&) = delete;

    int port() const { return port_; }

private:
    int listener_ = -1;
    int fillers_[2] = {-1, -1};
    int port_ = 0;
};

}  // namespace velun::test
