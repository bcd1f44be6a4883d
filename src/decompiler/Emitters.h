// The two emitters of the walk over a chunk file: the Vestra text that
// compiles to the same bytes, and the tree for a person to read. Both write
// into a TextOut and read the file's bytes where a value or a run of bytes
// is shown as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decompiler/ByteMatch.h"
#include "decompiler/ChunkWalk.h"
#include "decompiler/TextOut.h"
#include "text/SourceCursor.h"

namespace vst::decompiling {

// What both emitters hold: the file's bytes and the text being written.
class TextOutEmitter : public Emitter {
protected:
    TextOutEmitter(const std::uint8_t* data, TextOut& out) : data_(data), out_(out) {}

    const std::uint8_t* data_;
    TextOut& out_;
};

// Elements for chunks that a definition explains, raw values for the rest,
// written in the formatter's layout: one element a line, two blanks a
// level, a head wider than the layout's width broken one value a line and
// aligned under the first, the blanks of composite values set as "{1, 2}".
// A raw directive has no children: the chunks inside a raw chunk stand at
// its level.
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
    bool nestsUnderRaw() const override { return false; }

private:
    // The braces and commas of a value as its class reads them.
    class MarkList final : public ValueMarks {
    public:
        void mark(const char* at) override { offsets.push_back(static_cast<std::uint32_t>(at - text)); }
        const char* text = nullptr;
        std::vector<std::uint32_t> offsets;
    };

    void beginHead(std::string_view open, int depth);
    void piece();
    void endHead(std::string_view end);
    void breakHead();
    void putValue(const ParamValue& value, const char* store) {
        if (value.plan->marks == Marks::None) out_.put(value.textIn(store));
        else putComposite(value, store);
    }
    void putComposite(const ParamValue& value, const char* store);
    void classPrefix(const ValueClass* cls);
    void integer(const ValueClass* cls, std::uint64_t value, int digits);
    void bytes(std::size_t pos, std::size_t end);

    const ReadingPlan& plan_;
    // The head being written: where its line begins, and where each value
    // begins (at its blank).
    std::size_t headStart_ = 0;
    std::vector<std::size_t> pieces_;
    std::string value_;   // a composite value laid out
    MarkList markList_;
    ByteMatch match_;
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
    bool nestsUnderRaw() const override { return true; }

private:
    void header(const ChunkHeader& chunk, int depth);
    void params(const std::vector<ParamValue>& values, const char* store);
    void dataBytes(std::size_t begin, std::size_t end);
    void oneLine(std::string_view text);
};

}  // namespace vst::decompiling
