// The language server's framing under limits the transcripts cannot reach
// cheaply: a body over the size limit is skipped unread and the next message
// is found; an input that ends inside a message ends the reading.
#include <gtest/gtest.h>

#include <string>

#include "lsp/Transport.h"

namespace {

using vst::lsp::MemorySource;
using vst::lsp::MessageReader;

TEST(MessageReader, SkipsABodyOverTheLimitAndReadsOn) {
    const std::string input = "Content-Length: 20\r\n\r\n01234567890123456789Content-Length: 2\r\n\r\n{}";
    MemorySource source(input);
    vst::lsp::ReaderLimits limits;
    limits.maxBody = 10;
    MessageReader reader(source, limits);
    std::string body, fault;
    EXPECT_EQ(reader.next(body, fault), MessageReader::Outcome::Fault);
    EXPECT_EQ(fault, "a message of 20 bytes is larger than the limit of 10");
    EXPECT_EQ(reader.next(body, fault), MessageReader::Outcome::Message);
    EXPECT_EQ(body, "{}");
    EXPECT_EQ(reader.next(body, fault), MessageReader::Outcome::End);
}

TEST(MessageReader, EndsInsideAMessage) {
    // A length far beyond what comes costs no memory: the body grows as
    // its bytes arrive.
    for (const std::string input : {"Content-Length: 5\r\n\r\n{}", "Content-Length: 5", "Content-Len",
                                    "Content-Length: 4000000000\r\n\r\n{}"}) {
        MemorySource source(input);
        MessageReader reader(source);
        std::string body, fault;
        EXPECT_EQ(reader.next(body, fault), MessageReader::Outcome::End) << input;
        EXPECT_TRUE(body.empty());
    }
}

TEST(MessageReader, RefusesTooManyHeaderLinesOnce) {
    std::string input;
    for (int i = 0; i < 100; ++i) input += "X-Header: " + std::to_string(i) + "\r\n";
    input += "Content-Length: 2\r\n\r\n{}Content-Length: 2\r\n\r\n[]";
    MemorySource source(input);
    MessageReader reader(source);
    std::string body, fault;
    EXPECT_EQ(reader.next(body, fault), MessageReader::Outcome::Fault);
    EXPECT_EQ(fault, "too many header lines");
    // The refused block ends at its blank line; its body runs into the next
    // block, which has no Content-Length of its own and is refused in turn.
    EXPECT_EQ(reader.next(body, fault), MessageReader::Outcome::Fault);
    EXPECT_EQ(reader.next(body, fault), MessageReader::Outcome::End);
}

}  // namespace
