#include "platform/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velun {
namespace {

std::size_t shortages = 0;

bool shortOfResources(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM; }

}  // namespace

std::size_t inputShortages() { return shortages; }

bool readInputFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error) {
    // Not blocking: opening a pipe with no writer would wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (shortOfResources(errno)) {
            ++shortages;
            error = path + ": cannot be read (" + std::strerror(errno) + ")";
        } else {
            error = path + ": cannot be read";
        }
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = path + ": cannot be read";  // a directory, as a missing file says
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": cannot be read: not a regular file (a pipe, a socket or a device)";
        return false;
    }
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        error = path + ": cannot be read: " + std::to_string(info.st_size) + " bytes, more than the " +
                std::to_string(maxBytes) + " allowed";
        return false;
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": cannot be read (" + std::strerror(errno) + ")";
            return false;
        }
        if (n == 0) return true;
        // A file that grows while it is read still stops at the limit.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = path + ": cannot be read: it grew beyond the " + std::to_string(maxBytes) + " bytes allowed";
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace velun
