// The two emitters of the walk over a chunk file: the Vestra text that
// compiles to the same bytes, and the tree for a person to read. Both write
// into a TextOut and read the file's bytes where a value or a run of bytes
// is shown as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "decompiler/ChunkWalk.h"
#include "decompiler/TextOut.h"

namespace vst::decompiling {

// What both emitters hold: the file's bytes and the text being written.
class TextOutEmitter : public Emitter {
protected:
    TextOutEmitter(const std::uint8_t* data, TextOut& out) : data_(data), out_(out) {}

    const std::uint8_t* data_;
    TextOut& out_;
};

// Elements for chunks that a definition explains, raw values for the rest.
class TextEmitter : public TextOutEmitter {
public:
    TextEmitter(const std::uint8_t* data, const ReadingPlan& plan, TextOut& out)
        : TextOutEmitter(data, out), plan_(plan) {}

    bool element(const ChunkHeader& chunk, const DefPlan& plan, const std::vector<ParamValue>& values,
                 const char* store, bool hasChildren, int depth) override;
    void endElement(const DefPlan& plan, int depth) override;
    bool rawChunk(const ChunkHeader& chunk, const ChunkDef* def, const std::vector<ParamValue>& values,
                  const char* store, std::size_t restBegin, std::size_t restEnd, int depth) override;
    bool rawBytes(std::size_t first, std::size_t last, int depth) override;

private:
    void begin(int depth);
    void separate();
    void classPrefix(const ValueClass* cls);
    void integer(const ValueClass* cls, std::uint64_t value, int digits);
    void bytes(std::size_t pos, std::size_t end);

    static constexpr int kValuesPerLine = 8;
    const ReadingPlan& plan_;
    int depth_ = 0;   // of the raw directive being written
    int onLine_ = 0;  // values on its current line
};

// One line per chunk and per run of bytes between chunks.
class TreeEmitter : public TextOutEmitter {
public:
    TreeEmitter(const std::uint8_t* data, TextOut& out) : TextOutEmitter(data, out) {}

    bool element(const ChunkHeader& chunk, const DefPlan& plan, const std::vector<ParamValue>& values,
                 const char* store, bool hasChildren, int depth) override;
    void endElement(const DefPlan& plan, int depth) override;
    bool rawChunk(const ChunkHeader& chunk, const ChunkDef* def, const std::vector<ParamValue>& values,
                  const char* store, std::size_t restBegin, std::size_t restEnd, int depth) override;
    bool rawBytes(std::size_t begin, std::size_t end, int depth) override;

private:
    void header(const ChunkHeader& chunk, int depth);
    void params(const std::vector<ParamValue>& values, const char* store);
    void dataBytes(std::size_t begin, std::size_t end);
    void oneLine(std::string_view text);
};

}  // namespace vst::decompiling
