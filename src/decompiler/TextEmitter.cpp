// The Vestra text of a chunk file: elements, closing tags and raw values, in
// the formatter's layout.
#include "decompiler/Emitters.h"

#include <cstring>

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
        putValue(value, store);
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
            putValue(value, store);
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
    // Columns never exceed bytes: only a head whose bytes do not fit needs
    // them counted.
    if (pieces_.size() >= 2 && out_.size() - headStart_ > layout::kDefaultWidth &&
        layout::widestLine(out_.written(headStart_, out_.size())) > layout::kDefaultWidth)
        breakHead();
    out_.put('\n');
}

// One value a line, each behind a line end and as many blanks as the
// indentation, the '<' and the name take (all that stands before the first
// value's blank), so that it stands under the first. The values move back
// to make room, from the last one on.
void TextEmitter::breakHead() {
    const std::size_t lead = 1 + layout::columnsOf(out_.written(headStart_, pieces_[0]));
    std::size_t from = out_.size();
    char* text = out_.grow(lead * (pieces_.size() - 1));
    std::size_t to = out_.size();
    for (std::size_t k = pieces_.size() - 1; k > 0; --k) {
        const std::size_t length = from - pieces_[k];
        to -= length;
        std::memmove(text + to, text + pieces_[k], length);
        to -= lead;
        text[to] = '\n';
        std::memset(text + to + 1, ' ', lead - 1);
        from = pieces_[k];
    }
}

// A structure's or an array's text, with the blanks set as the layout sets
// them around the braces and commas that its class reads.
void TextEmitter::putComposite(const ParamValue& value, const char* store) {
    const std::string_view text = value.textIn(store);
    switch (value.plan->marks) {
        case Marks::None:
            break;
        case Marks::Own: {
            // No blank to drop: one goes behind each comma.
            std::size_t at = 0;
            for (std::size_t comma; (comma = text.find(',', at)) != std::string_view::npos; at = comma + 1) {
                out_.put(text.data() + at, comma + 1 - at);
                out_.put(' ');
            }
            out_.put(text.data() + at, text.size() - at);
            return;
        }
        case Marks::Parse: {
            SourceCursor cursor(store + value.text);
            cursor.classes = &plan_.classes();
            markList_.text = cursor.pos;
            markList_.offsets.clear();
            cursor.marks = &markList_;
            match_.expect(data_ + value.offset, value.length);
            if (!value.plan->valueClass->parse(cursor, match_) || !cursor.atEnd() || !match_.matchedAll()) break;
            value_.clear();
            layout::appendMarkedValue(value_, text, 0, static_cast<std::uint32_t>(text.size()), markList_.offsets);
            out_.put(value_);
            return;
        }
    }
    out_.put(text);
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
