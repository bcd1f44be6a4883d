// The walk over the chunks of a file: each chunk is matched against the
// definitions that may stand for its id, its values are measured, formatted
// and read back, and what it finds goes to an emitter in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "decompiler/ByteMatch.h"
#include "decompiler/Decompiler.h"
#include "decompiler/ReadingPlan.h"

namespace vst::decompiling {

// One parameter value of a chunk as the walk found it. Its text lies in the
// walk's text store, NUL-terminated.
struct ParamValue {
    const ParamPlan* plan = nullptr;
    std::size_t offset = 0;  // in the file
    std::size_t length = 0;
    std::size_t text = 0;    // where what format made of it begins in the store
    std::size_t textLength = 0;
    bool formatted = false;
    bool readsBack = false;  // the text parses back to exactly these bytes

    std::string_view textIn(const char* store) const { return {store + text, textLength}; }
};

struct ChunkHeader {
    std::size_t offset = 0;
    std::uint16_t id = 0;
    std::uint32_t size = 0;
};

// What the walk finds, in file order; the text and the tree are two ways
// of writing it down. Values' texts lie in `store`.
class Emitter {
public:
    virtual ~Emitter() = default;
    // A chunk written as an element; its children follow when it has any.
    virtual bool element(const ChunkHeader& chunk, const DefPlan& plan, const std::vector<ParamValue>& values,
                         const char* store, bool hasChildren, int depth) = 0;
    virtual void endElement(const DefPlan& plan, int depth) = 0;
    // A chunk whose header and parameters are written as raw values: the
    // values found (of `def`, when one applies) and the bytes [restBegin,
    // restEnd) that nothing explains; children follow when it has any.
    virtual bool rawChunk(const ChunkHeader& chunk, const ChunkDef* def, const std::vector<ParamValue>& values,
                          const char* store, std::size_t restBegin, std::size_t restEnd, int depth) = 0;
    // Bytes between chunks that are no chunk.
    virtual bool rawBytes(std::size_t begin, std::size_t end, int depth) = 0;
    // Whether the chunks inside a chunk written raw stand one level deeper
    // than it (the tree), or at its level (the text, where a raw directive
    // has no children). `depth` above counts levels so.
    virtual bool nestsUnderRaw() const = 0;
};

// Walks the chunks of a file with an explicit stack (the file sets the
// depth) and hands what it finds to an emitter. The values of a chunk and
// their texts are kept in stores that the next chunk reuses, so that nothing
// is allocated per chunk or value once they have grown.
//
// With salvage, bytes that do not walk as chunks are handed on as raw bytes,
// and the walk resumes at the first offset behind them from which the rest
// of the enclosing chunk (or of the file) walks as chunks; each such range
// is recorded in `salvaged`.
class Walk {
public:
    Walk(const std::uint8_t* data, std::size_t length, const ReadingPlan& plan, Emitter& emitter, bool salvage,
         std::size_t maxDepth, DecompileFailure& failure, std::vector<SalvagedBytes>& salvaged)
        : data_(data), length_(length), plan_(plan), emitter_(emitter), salvage_(salvage), maxDepth_(maxDepth),
          failure_(failure), salvaged_(salvaged) {}
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // False when the file is refused; failure says why.
    bool run();

private:
    using Fault = DecompileFailure::Fault;
    struct Frame {
        std::size_t pos;
        std::size_t end;
        const DefPlan* closing;  // the element that the end of this area closes
        int depth;               // chunks around the area
        int shown;               // the depth the emitter is given
    };
    enum class Decoded { Ok, Unexplained, NoNul };

    bool damagedHeader(Frame& frame, const ChunkHeader& chunk);
    bool oneChunk(const ChunkHeader& chunk, int depth, int shown);
    bool rawChunk(const ChunkHeader& chunk, const ChunkDef* def, Decoded result, std::size_t after, int depth,
                  int shown);
    void keepText(ParamValue& value, const char* text, std::size_t length);
    Decoded decode(const DefPlan& plan, std::size_t pos, std::size_t end, std::vector<ParamValue>& values,
                   std::size_t& after, std::size_t& noNulAt);
    bool rawValueText(ParamValue& value);
    bool givesItsBytes(const ParamValue& value) const;
    bool allReadBack(const std::vector<ParamValue>& values, std::size_t begin, std::size_t end);
    bool readBack(const ParamValue* values, std::size_t count, std::size_t begin, std::size_t length);
    bool walksExactly(std::size_t pos, std::size_t end, std::size_t& budget) const;
    std::size_t childrenStart(std::size_t from, std::size_t end) const;
    void salvaged(std::size_t begin, std::size_t end, Fault fault);
    bool fail(std::size_t offset, Fault fault);

    const std::uint8_t* data_;
    std::size_t length_;
    const ReadingPlan& plan_;
    Emitter& emitter_;
    bool salvage_;
    std::size_t maxDepth_;  // the compiler's bound on open chunks
    DecompileFailure& failure_;
    std::vector<SalvagedBytes>& salvaged_;
    ByteMatch match_;
    std::vector<Frame> frames_;
    std::vector<ParamValue> values_;       // of the definition being tried
    std::vector<ParamValue> firstValues_;  // of the first definition tried
    std::vector<char> texts_;              // the values' texts, of this chunk, in [0, textsUsed_)
    std::size_t textsUsed_ = 0;
    std::string line_;                     // a raw value's text being built
};

}  // namespace vst::decompiling
