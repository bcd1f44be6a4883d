// Writes what the walk finds as Vestra text that compiles to the same bytes:
// elements for chunks that a definition explains, raw values for the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decompiler/ChunkWalk.h"
#include "decompiler/TextOut.h"

namespace vst::decompiling {

class TextEmitter : public Emitter {
public:
    TextEmitter(const std::uint8_t* data, const ReadingPlan& plan, TextOut& out)
        : data_(data), plan_(plan), out_(out) {}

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
    const std::uint8_t* data_;
    const ReadingPlan& plan_;
    TextOut& out_;
    int depth_ = 0;   // of the raw directive being written
    int onLine_ = 0;  // values on its current line
};

}  // namespace vst::decompiling
