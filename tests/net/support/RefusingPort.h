#pragma once

namespace velun::test {

// A loopback port that is bound but not listening: a connection to it is refused at once.
// Holding the socket keeps any other program from taking the port meanwhile.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace velun::test
