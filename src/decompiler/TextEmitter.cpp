// The Vestra text of a chunk file: elements, closing tags and raw values, in
// the formatter's layout.
#include "decompiler/Emitters.h"

#include "chunks/LittleEndian.h"
#include "classes/ValueClass.h"
#include "text/LayoutRules.h"

namespace vst::decompiling {

bool TextEmitter::element(const ChunkHeader&, const DefPlan& plan, const std::vector<ParamValue>& values,
                          const char* store, bool hasChildren, int depth) {
    beginHead(plan.open, depth);
    bool previousEmpty = false;
    for (const ParamValue& value : values) {
        // An empty value lets the class skip the blank that follows it,
        // so the value behind it is given by position.
        pieces_.push_back(out_.size());
        if (!previousEmpty && value.plan->writableName) out_.put(value.plan->intro);
        else out_.put(" =", 2);
        out_.put(laidOut(value, store));
        previousEmpty = value.textLength == 0;
    }
    endHead(hasChildren ? std::string_view(">", 1) : std::string_view("/>", 2));
    return true;
}

void TextEmitter::endElement(const DefPlan& plan, int depth) {
    indent(out_, depth);
    out_.put(plan.close);
}

bool TextEmitter::rawChunk(const ChunkHeader& chunk, const ChunkDef*, const std::vector<ParamValue>& values,
                           const char* store, std::size_t restBegin, std::size_t restEnd, int depth) {
    if (!plan_.canWriteRaw()) return false;
    beginHead("<!raw", depth);
    if (plan_.u16()) {
        integer(plan_.u16(), chunk.id, 4);
    } else {
        bytes(chunk.offset, chunk.offset + 2);
    }
    if (plan_.u32()) {
        piece();
        classPrefix(plan_.u32());
        out_.decimal(chunk.size);
    } else {
        bytes(chunk.offset + 2, chunk.offset + 6);
    }
    for (const ParamValue& value : values) {
        if (value.readsBack && value.textLength != 0 && value.plan->standsInRaw) {
            piece();
            classPrefix(value.plan->valueClass);
            out_.put(laidOut(value, store));
        } else {
            bytes(value.offset, value.offset + value.length);
        }
    }
    bytes(restBegin, restEnd);
    endHead(">");
    return true;
}

bool TextEmitter::rawBytes(std::size_t first, std::size_t last, int depth) {
    if (!plan_.canWriteRaw()) return false;
    beginHead("<!raw", depth);
    bytes(first, last);
    endHead(">");
    return true;
}

// A head's line: its indentation, then '<' and the name.
void TextEmitter::beginHead(std::string_view open, int depth) {
    headStart_ = out_.size();
    depth_ = depth;
    open_ = open;
    pieces_.clear();
    indent(out_, depth);
    out_.put(open);
}

// The blank that begins a value of the head.
void TextEmitter::piece() {
    pieces_.push_back(out_.size());
    out_.put(' ');
}

// Ends the head with `end` and its line; a head of several values that is
// wider than the layout allows is broken.
void TextEmitter::endHead(std::string_view end) {
    out_.put(end);
    if (pieces_.size() >= 2 && out_.size() - headStart_ > layout::kDefaultWidth) {
        // Columns never exceed bytes: only a head whose bytes do not fit
        // needs them counted.
        std::uint32_t widest = 0;
        layout::advance(0, widest, out_.written(headStart_, out_.size()));
        if (widest > layout::kDefaultWidth) breakHead(end.size());
    }
    out_.put('\n');
}

// One value a line, each behind the indentation and under the first.
void TextEmitter::breakHead(std::size_t endLength) {
    const std::size_t from = pieces_[1];
    broken_.assign(out_.written(from, out_.size()));
    out_.cut(from);
    const std::size_t align = layout::columnsOf(open_);
    for (std::size_t k = 1; k < pieces_.size(); ++k) {
        const std::size_t next = k + 1 < pieces_.size() ? pieces_[k + 1] - from : broken_.size() - endLength;
        out_.put('\n');
        indent(out_, depth_);
        out_.spaces(align);
        out_.put(broken_.data() + (pieces_[k] - from), next - (pieces_[k] - from));
    }
    out_.put(broken_.data() + broken_.size() - endLength, endLength);
}

// The value's text with the blanks of a composite value set as the layout
// sets them. The braces and commas are those its class reads: a text
// without any is as it stands, others are read again to find them.
std::string_view TextEmitter::laidOut(const ParamValue& value, const char* store) {
    const std::string_view text = value.textIn(store);
    if (text.find_first_of("{},") == std::string_view::npos) return text;
    SourceCursor cursor(store + value.text);
    cursor.classes = &plan_.classes();
    marks_.text = cursor.pos;
    marks_.offsets.clear();
    cursor.marks = &marks_;
    match_.expect(data_ + value.offset, value.length);
    if (!value.plan->valueClass->parse(cursor, match_) || !cursor.atEnd() || !match_.matchedAll() ||
        marks_.offsets.empty())
        return text;
    value_.clear();
    layout::appendMarkedValue(value_, text, 0, static_cast<std::uint32_t>(text.size()), marks_.offsets);
    return value_;
}

void TextEmitter::classPrefix(const ValueClass* cls) {
    out_.put('<');
    out_.put(cls->name());
    out_.put('>');
}

void TextEmitter::integer(const ValueClass* cls, std::uint64_t value, int digits) {
    piece();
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
                piece();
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
