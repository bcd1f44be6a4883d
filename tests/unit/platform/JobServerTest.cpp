// make's jobserver: what MAKEFLAGS names, and slots taken without waiting,
// never more than the jobserver holds, and all given back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/JobServer.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vst::platform {
namespace {

TEST(JobServer, MakeflagsNameThePipeOrTheFifoTheLastOptionCounting) {
    struct Case {
        const char* makeflags;
        JobserverAuth::Kind kind;
        int readFd;
        int writeFd;
        const char* fifo;
    } cases[] = {
        {"", JobserverAuth::Kind::None, -1, -1, ""},
        {"-j8 -- CC=gcc", JobserverAuth::Kind::None, -1, -1, ""},
        {" -j --jobserver-auth=3,4", JobserverAuth::Kind::Fds, 3, 4, ""},
        {"--jobserver-fds=5,6 -j", JobserverAuth::Kind::Fds, 5, 6, ""},
        {"-j4 --jobserver-auth=fifo:/tmp/GMfifo12", JobserverAuth::Kind::Fifo, -1, -1, "/tmp/GMfifo12"},
        {"--jobserver-auth=3,4 --jobserver-auth=fifo:/x", JobserverAuth::Kind::Fifo, -1, -1, "/x"},
        // A value after "--" is a variable's, not an option.
        {"-j -- X=--jobserver-auth=3,4", JobserverAuth::Kind::None, -1, -1, ""},
        // Named but unreadable: a jobserver that grants nothing.
        {"--jobserver-auth=x,y", JobserverAuth::Kind::Fds, -1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.makeflags);
        const JobserverAuth auth = parseMakeflags(c.makeflags);
        EXPECT_EQ(auth.kind, c.kind);
        EXPECT_EQ(auth.readFd, c.readFd);
        EXPECT_EQ(auth.writeFd, c.writeFd);
        EXPECT_EQ(auth.fifo, c.fifo);
    }
}

#ifndef _WIN32
TEST(JobServer, TakesNoMoreSlotsThanThePipeHoldsAndGivesThemBack) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "+++", 3), 3);
    const std::string flags = "-j4 --jobserver-auth=" + std::to_string(fds[0]) + "," + std::to_string(fds[1]);
    ASSERT_EQ(::setenv("MAKEFLAGS", flags.c_str(), 1), 0);
    {
        const JobSlots slots(7);
        EXPECT_TRUE(slots.underJobserver());
        EXPECT_EQ(slots.taken(), 3u);
        const JobSlots more(2);  // none is left, and none is waited for
        EXPECT_EQ(more.taken(), 0u);
    }
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    char back[8];
    EXPECT_EQ(::read(fds[0], back, sizeof back), 3);
    ::unsetenv("MAKEFLAGS");
    const JobSlots none(7);
    EXPECT_FALSE(none.underJobserver());
    EXPECT_EQ(none.taken(), 0u);
    ::close(fds[0]);
    ::close(fds[1]);
}
#endif

}  // namespace
}  // namespace vst::platform
