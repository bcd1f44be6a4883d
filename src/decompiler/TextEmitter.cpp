// The Vestra text of a chunk file: elements, closing tags and raw values.
#include "decompiler/Emitters.h"

#include "chunks/LittleEndian.h"
#include "classes/ValueClass.h"

namespace vst::decompiling {

bool TextEmitter::element(const ChunkHeader&, const DefPlan& plan, const std::vector<ParamValue>& values,
                          const char* store, bool hasChildren, int depth) {
    indent(out_, depth);
    out_.put(plan.open);
    bool previousEmpty = false;
    for (const ParamValue& value : values) {
        // An empty value lets the class skip the blank that follows it,
        // so the value behind it is given by position.
        if (!previousEmpty && value.plan->writableName) out_.put(value.plan->intro);
        else out_.put(" =", 2);
        out_.put(value.textIn(store));
        previousEmpty = value.textLength == 0;
    }
    if (hasChildren) out_.put(">\n", 2);
    else out_.put("/>\n", 3);
    return true;
}

void TextEmitter::endElement(const DefPlan& plan, int depth) {
    indent(out_, depth);
    out_.put(plan.close);
}

bool TextEmitter::rawChunk(const ChunkHeader& chunk, const ChunkDef*, const std::vector<ParamValue>& values,
                           const char* store, std::size_t restBegin, std::size_t restEnd, int depth) {
    if (!plan_.canWriteRaw()) return false;
    begin(depth);
    if (plan_.u16()) {
        integer(plan_.u16(), chunk.id, 4);
    } else {
        bytes(chunk.offset, chunk.offset + 2);
    }
    if (plan_.u32()) {
        separate();
        classPrefix(plan_.u32());
        out_.decimal(chunk.size);
    } else {
        bytes(chunk.offset + 2, chunk.offset + 6);
    }
    for (const ParamValue& value : values) {
        if (value.readsBack && value.textLength != 0 && value.plan->standsInRaw) {
            separate();
            classPrefix(value.plan->valueClass);
            out_.put(value.textIn(store));
        } else {
            bytes(value.offset, value.offset + value.length);
        }
    }
    bytes(restBegin, restEnd);
    out_.put(">\n", 2);
    return true;
}

bool TextEmitter::rawBytes(std::size_t first, std::size_t last, int depth) {
    if (!plan_.canWriteRaw()) return false;
    begin(depth);
    bytes(first, last);
    out_.put(">\n", 2);
    return true;
}

void TextEmitter::begin(int depth) {
    indent(out_, depth);
    out_.put("<!raw", 5);
    depth_ = depth;
    onLine_ = 0;
}

// A blank before each value; a long run of values goes on further lines.
void TextEmitter::separate() {
    if (++onLine_ > kValuesPerLine) {
        out_.put('\n');
        indent(out_, depth_);
        out_.put("     ", 5);
        onLine_ = 1;
    }
    out_.put(' ');
}

void TextEmitter::classPrefix(const ValueClass* cls) {
    out_.put('<');
    out_.put(cls->name());
    out_.put('>');
}

void TextEmitter::integer(const ValueClass* cls, std::uint64_t value, int digits) {
    separate();
    classPrefix(cls);
    out_.hex(value, digits);
}

// Bytes as raw values: a run of printable characters with its NUL as a
// string, else the widest integers that fit, little-endian.
void TextEmitter::bytes(std::size_t pos, std::size_t end) {
    std::size_t noStringBefore = pos;
    while (pos < end) {
        if (plan_.str() && pos >= noStringBefore) {
            std::size_t p = pos;
            while (p < end && data_[p] >= 0x20 && data_[p] < 0x7F) ++p;
            if (p < end && data_[p] == 0 && p - pos >= 3) {
                separate();
                classPrefix(plan_.str());
                const std::uint8_t* read = data_ + pos;
                const char* text = nullptr;
                plan_.str()->format(read, text);  // quoted as the class reads it
                out_.put(text);
                pos = p + 1;
                continue;
            }
            noStringBefore = p + 1;
        }
        const std::size_t left = end - pos;
        if (left >= 4 && plan_.u32()) {
            integer(plan_.u32(), loadU32(data_ + pos), 8);
            pos += 4;
        } else if (left >= 2 && plan_.u16()) {
            integer(plan_.u16(), loadU16(data_ + pos), 4);
            pos += 2;
        } else {
            integer(plan_.u8(), data_[pos], 2);
            pos += 1;
        }
    }
}

}  // namespace vst::decompiling
