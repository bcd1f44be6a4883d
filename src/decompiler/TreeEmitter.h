// Writes what the walk finds as a tree for a person to read: one line per
// chunk and per run of bytes between chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "decompiler/ChunkWalk.h"
#include "decompiler/TextOut.h"

namespace vst::decompiling {

class TreeEmitter : public Emitter {
public:
    TreeEmitter(const std::uint8_t* data, TextOut& out) : data_(data), out_(out) {}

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

    const std::uint8_t* data_;
    TextOut& out_;
};

}  // namespace vst::decompiling
