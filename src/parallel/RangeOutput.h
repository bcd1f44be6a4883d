// The output of a compilation on several threads: each range of the text
// writes its chunks into a stream of its own, and the ranges' bytes are
// joined in text order into the one tree that a single thread would have
// written. A range may close chunks that an earlier range opened and leave
// open chunks that a later one closes; the stream notes where, and the join
// fills in those chunks' sizes once their ends are known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "objects/TBWriteStream.h"

namespace vst {
namespace parallel {

// What one range wrote: its bytes (without a root header) and the places
// where the chunks around it end and begin.
struct RangeBytes {
    RangeBytes() = default;
    RangeBytes(RangeBytes&& other) noexcept;
    RangeBytes& operator=(RangeBytes&& other) noexcept;
    RangeBytes(const RangeBytes&) = delete;
    RangeBytes& operator=(const RangeBytes&) = delete;
    ~RangeBytes();

    const std::uint8_t* data() const { return block ? block + kChunkHeaderSize : nullptr; }

    std::uint8_t* block = nullptr;  // the range's tree, root header first (fixed memory, owned)
    std::uint32_t size = 0;         // the bytes behind the root header
    // Offsets where a chunk opened before the range was closed, in order.
    std::vector<std::uint32_t> closes;
    // The offsets of the headers of the chunks left open, outermost first.
    std::vector<std::uint32_t> opens;
    // The range's tree could not be handed out: it outgrew the size field
    // or memory ran out.
    bool refused = false;
};

// The output stream of one range: a write stream whose endChunk, with none
// of its own chunks open, closes a chunk of an earlier range.
class RangeWriteStream final : public TBWriteStream {
public:
    RangeWriteStream();
    void VST_COMCALL beginChunk(std::uint32_t id) override;
    void VST_COMCALL endChunk() override;
    // Takes the range's bytes; the stream holds no tree afterwards.
    RangeBytes take();

private:
    std::vector<std::uint32_t> opens_;
    std::vector<std::uint32_t> closes_;
};

// Joins the ranges' bytes, in text order, into one root chunk.
class OutputJoin {
public:
    OutputJoin() = default;
    OutputJoin(const OutputJoin&) = delete;
    OutputJoin& operator=(const OutputJoin&) = delete;
    ~OutputJoin();

    // Makes room for about `bytes` of output at once, so that joining does
    // not copy the tree as it grows (pages untouched cost no memory).
    void expect(std::uint64_t bytes);
    // Appends the next range: the chunks it closes get their sizes (in
    // take), those it leaves open wait for a later range.
    void append(const RangeBytes& range);
    // As append, but the range's bytes are not copied: they go where the
    // result points, which the caller fills before take, on any thread.
    // None when the tree is refused (or the range is empty).
    std::uint8_t* place(const RangeBytes& range);
    // Whether `bytes` more fit without moving what was placed so far.
    bool fits(std::uint64_t bytes) const { return buffer_ && size_ + bytes <= capacity_; }
    // The root chunk, header included, as a fixed memory block with its
    // length; none when it outgrew the size field, memory ran out or a chunk
    // is still open. The join holds nothing afterwards.
    std::uint8_t* take(std::uint32_t* length);
    // The tree outgrew the size field (or memory ran out).
    bool refused() const { return refused_; }

private:
    bool reserve(std::uint64_t bytes);

    std::uint8_t* buffer_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t capacity_ = 0;
    std::vector<std::uint64_t> open_;
    // The headers of chunks closed so far, with their sizes: written in take,
    // once every range's bytes are in place.
    struct Patch {
        std::uint64_t header;
        std::uint64_t size;
    };
    std::vector<Patch> patches_;
    bool refused_ = false;
};

}  // namespace parallel
}  // namespace vst
