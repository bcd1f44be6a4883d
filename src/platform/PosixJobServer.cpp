// Taking and giving back jobserver slots on POSIX systems.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/JobServer.h"

namespace vst::platform {

namespace {

bool isOpen(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

}  // namespace

JobSlots::JobSlots(unsigned wanted) : auth_(parseMakeflags(std::getenv("MAKEFLAGS"))) {
    if (wanted == 0) return;
    if (auth_.kind == JobserverAuth::Kind::Fifo) {
        readFd_ = ::open(auth_.fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        writeFd_ = readFd_;
    } else if (auth_.kind == JobserverAuth::Kind::Fds && isOpen(auth_.readFd) && isOpen(auth_.writeFd)) {
        // The pipe make shares must not be made non-blocking for everyone:
        // it is opened anew, with a description of its own that does not
        // wait. Where that cannot be done no slot is taken.
        const std::string path = "/proc/self/fd/" + std::to_string(auth_.readFd);
        readFd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (readFd_ < 0) return;
    while (tokens_.size() < wanted) {
        char token;
        const ssize_t got = ::read(readFd_, &token, 1);
        if (got == 1) {
            tokens_.push_back(token);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;  // no slot free now (EAGAIN), or the pipe is gone
    }
}

JobSlots::~JobSlots() {
    const int fd = auth_.kind == JobserverAuth::Kind::Fifo ? writeFd_ : auth_.writeFd;
    for (std::size_t given = 0; given < tokens_.size();) {
        const ssize_t put = ::write(fd, tokens_.data() + given, tokens_.size() - given);
        if (put > 0) given += static_cast<std::size_t>(put);
        else if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        else break;
    }
    if (readFd_ >= 0) ::close(readFd_);
}

}  // namespace vst::platform
