// Reading MAKEFLAGS for a jobserver; the same on every platform.
#include "platform/JobServer.h"

#include <cstdlib>
#include <cstring>

namespace vst::platform {

namespace {

// Stores the two numbers only once the whole text has passed, so a failure leaves both outputs as
// they were: "3,4" gives 3 and 4, while "3", "3," and "-2,-2" are refused.
bool readDescriptors(const char* text, int& read, int& write) {
    char* end = nullptr;
    const long r = std::strtol(text, &end, 10);
    if (end == text || *end != ',') return false;
    const char* second = end + 1;
    const long w = std::strtol(second, &end, 10);
    if (end == second || (*end != '\0' && *end != ' ') || r < 0 || w < 0) return false;
    read = static_cast<int>(r);
    write = static_cast<int>(w);
    return true;
}

}  // namespace

JobserverAuth parseMakeflags(const char* makeflags) {
    JobserverAuth auth;
    if (!makeflags) return auth;
    // Options come first; variable definitions follow a lone "--".
    for (const char* p = makeflags; *p;) {
        while (*p == ' ') ++p;
        const char* word = p;
        while (*p && *p != ' ') ++p;
        // Trailing spaces give an empty word here, which matches no option and lets the loop end.
        const std::string text(word, p);
        if (text == "--") break;
        static const char kAuth[] = "--jobserver-auth=";
        static const char kFds[] = "--jobserver-fds=";
        const char* value = nullptr;
        if (text.compare(0, sizeof kAuth - 1, kAuth) == 0) value = word + sizeof kAuth - 1;
        else if (text.compare(0, sizeof kFds - 1, kFds) == 0) value = word + sizeof kFds - 1;
        if (!value) continue;
        const std::string rest(value, p);
        JobserverAuth found;
        // A bare "fifo:" without a path goes on to readDescriptors, which refuses it.
        if (rest.compare(0, 5, "fifo:") == 0 && rest.size() > 5) {
            found.kind = JobserverAuth::Kind::Fifo;
            found.fifo = rest.substr(5);
        } else if (readDescriptors(rest.c_str(), found.readFd, found.writeFd)) {
            found.kind = JobserverAuth::Kind::Fds;
        } else {
            // A jobserver that cannot be read: no slots beyond the program's own.
            found.kind = JobserverAuth::Kind::Fds;
            // The kind still makes underJobserver() true, but on POSIX the isOpen check in
            // JobSlots turns -1 away, so no slot is taken.
            found.readFd = found.writeFd = -1;
        }
        // The scan goes on after a match, so even an unreadable later option replaces a usable
        // earlier one.
        auth = found;
    }
    return auth;
}

}  // namespace vst::platform
