// Job slots from a GNU make jobserver. Every program that make starts holds
// one slot; a program that wants to run more work at once takes further
// slots (one byte each) from the jobserver that MAKEFLAGS names, and gives
// them back when it is done, so that make's -j is never exceeded.
#pragma once

#include <string>
#include <vector>

namespace vst::platform {

// Where MAKEFLAGS says the jobserver is: a pair of pipe descriptors
// ("--jobserver-auth=R,W", or the older "--jobserver-fds=R,W") or a named
// pipe ("--jobserver-auth=fifo:PATH"); the last such option counts.
struct JobserverAuth {
    enum class Kind { None, Fds, Fifo };
    Kind kind = Kind::None;
    int readFd = -1;
    int writeFd = -1;
    std::string fifo;
};
JobserverAuth parseMakeflags(const char* makeflags);

// Takes up to `wanted` slots beyond the program's own from the jobserver
// that MAKEFLAGS names, without waiting for any, and gives them back when
// it goes. Without a jobserver (and on Windows) it takes none and says so.
class JobSlots {
public:
    explicit JobSlots(unsigned wanted);
    ~JobSlots();
    JobSlots(const JobSlots&) = delete;
    JobSlots& operator=(const JobSlots&) = delete;

    // MAKEFLAGS names a jobserver: the program may run 1 + taken() jobs.
    bool underJobserver() const { return auth_.kind != JobserverAuth::Kind::None; }
    unsigned taken() const { return static_cast<unsigned>(tokens_.size()); }

private:
    JobserverAuth auth_;
    std::vector<char> tokens_;
    int readFd_ = -1;   // opened here, or -1
    int writeFd_ = -1;  // opened here, or -1
};

}  // namespace vst::platform
