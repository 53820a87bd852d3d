#include "support/FullBacklogPort.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace velun::test {

FullBacklogPort::FullBacklogPort() : listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener_, 0) != 0
        || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("full backlog port: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // A backlog of 0 still queues one connection; the second one makes sure it is full.
    for (int& filler : fillers_) {
        filler = ::socket(AF_INET, SOCK_STREAM, 0);
        if (filler < 0) throw std::runtime_error("full backlog port: no socket");
        ::fcntl(filler, F_SETFL, O_NONBLOCK);
        if (::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            && errno != EINPROGRESS) {
            throw std::runtime_error("full backlog port: cannot fill the queue");
        }
    }
}

FullBacklogPort::~FullBacklogPort() {
    for (int filler : fillers_) {
        if (filler >= 0) ::close(filler);
    }
    if (listener_ >= 0) ::close(listener_);
}

}  // namespace velun::test
