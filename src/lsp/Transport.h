// The framing of the protocol: each message is a block of header lines
// ("Content-Length: N"), an empty line, and N bytes of UTF-8 JSON. The
// reader takes bytes from any source (standard input, a buffer in a test
// or a fuzz target) and turns every fault of the framing into a refusal the
// server can answer, never into a crash or an unbounded allocation; the
// writer frames outgoing messages, one whole message at a time, from any
// thread.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace vst::lsp {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next byte, or -1 at the end of the input.
    virtual int get() = 0;
    // Exactly `count` bytes into `buffer`, fewer only at the end of the input.
    virtual std::size_t read(char* buffer, std::size_t count) = 0;
};

// A C stream, read as it is (the caller puts it in binary mode).
class StreamSource final : public ByteSource {
public:
    explicit StreamSource(std::FILE* stream) : stream_(stream) {}
    int get() override { return std::getc(stream_); }
    std::size_t read(char* buffer, std::size_t count) override { return std::fread(buffer, 1, count, stream_); }

private:
    std::FILE* stream_;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    int get() override;
    std::size_t read(char* buffer, std::size_t count) override;

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

struct ReaderLimits {
    // Longer bodies are skipped unread and refused.
    std::size_t maxBody = std::size_t{512} << 20;
    // Longer header lines, and more lines in one header block, are refused.
    std::size_t maxHeaderLine = 1024;
    std::size_t maxHeaderLines = 32;
};

class MessageReader {
public:
    enum class Outcome {
        Message,  // `body` holds one message's bytes
        Fault,    // `fault` says what was wrong; reading may go on
        End,      // the input ended
    };

    explicit MessageReader(ByteSource& source, ReaderLimits limits = {}) : source_(source), limits_(limits) {}

    Outcome next(std::string& body, std::string& fault);

private:
    enum class Line { Text, Blank, End };
    Line readLine(std::string& line, bool& tooLong);

    ByteSource& source_;
    ReaderLimits limits_;
};

// Frames each message and hands the bytes to the sink under a lock, so that
// the messages of several threads never interleave.
class MessageWriter {
public:
    explicit MessageWriter(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {}
    void send(std::string_view body);

private:
    std::mutex mutex_;
    std::function<void(std::string_view)> sink_;
};

}  // namespace vst::lsp
