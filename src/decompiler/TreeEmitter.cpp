// The tree of a chunk file: offset, id and size of each chunk, with the
// definition's name and values where one applies.
#include "decompiler/Emitters.h"

#include "vocabulary/ChunkDef.h"
#include "classes/ChunkParam.h"

namespace vst::decompiling {

bool TreeEmitter::element(const ChunkHeader& chunk, const DefPlan& plan, const std::vector<ParamValue>& values,
                          const char* store, bool, int depth) {
    header(chunk, depth);
    out_.put(' ');
    oneLine(plan.def->name);
    params(values, store);
    out_.put('\n');
    return true;
}

void TreeEmitter::endElement(const DefPlan&, int) {}

bool TreeEmitter::rawChunk(const ChunkHeader& chunk, const ChunkDef* def, const std::vector<ParamValue>& values,
                           const char* store, std::size_t restBegin, std::size_t restEnd, int depth) {
    header(chunk, depth);
    if (def) {
        out_.put(' ');
        oneLine(def->name);
        params(values, store);
        out_.put(" (written as raw values)");
    }
    if (restEnd > restBegin) {
        out_.put(' ');
        dataBytes(restBegin, restEnd);
    }
    out_.put('\n');
    return true;
}

bool TreeEmitter::rawBytes(std::size_t begin, std::size_t end, int depth) {
    indent(out_, depth);
    out_.put('@');
    out_.decimal(begin);
    out_.put(' ');
    dataBytes(begin, end);
    out_.put('\n');
    return true;
}

void TreeEmitter::header(const ChunkHeader& chunk, int depth) {
    indent(out_, depth);
    out_.put('@');
    out_.decimal(chunk.offset);
    out_.put(" id ", 4);
    out_.hex(chunk.id, 4);
    out_.put(" size ", 6);
    out_.decimal(chunk.size);
}

void TreeEmitter::params(const std::vector<ParamValue>& values, const char* store) {
    for (const ParamValue& value : values) {
        out_.put(' ');
        oneLine(value.plan->param->name);
        out_.put('=');
        if (value.formatted) oneLine(value.textIn(store));
        else out_.put('?');
    }
}

// One line per chunk: a line end inside a name or a value is shown as \n or
// \r, not written.
void TreeEmitter::oneLine(std::string_view text) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        out_.put(text.data() + from, i - from);
        out_.put(text[i] == '\n' ? "\\n" : "\\r", 2);
        from = i + 1;
    }
    out_.put(text.data() + from, text.size() - from);
}

// The count, and the first bytes in hexadecimal.
void TreeEmitter::dataBytes(std::size_t begin, std::size_t end) {
    constexpr std::size_t kShown = 16;
    out_.decimal(end - begin);
    out_.put(end - begin == 1 ? " byte:" : " bytes:");
    for (std::size_t i = begin; i < end && i < begin + kShown; ++i) {
        const char hex[3] = {' ', kHexDigits[data_[i] >> 4], kHexDigits[data_[i] & 0xF]};
        out_.put(hex, 3);
    }
    if (end - begin > kShown) out_.put(" ...", 4);
}

}  // namespace vst::decompiling
