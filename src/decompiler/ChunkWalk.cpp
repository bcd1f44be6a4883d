// The walk over a file's chunks, in file order, with an explicit stack.
#include "decompiler/ChunkWalk.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "chunks/ChunkFormat.h"
#include "chunks/LittleEndian.h"
#include "classes/ChunkParam.h"
#include "vocabulary/ChunkDef.h"
#include "text/SourceCursor.h"
#include "decompiler/TextOut.h"

namespace vst::decompiling {

namespace {

using Fault = DecompileFailure::Fault;

// Why a file is refused, in words.
const char* faultMessage(Fault fault) {
    switch (fault) {
        case Fault::SizeBelowSix: return "chunk size below 6";
        case Fault::PastTheFile: return "chunk reaches past the end of the file";
        case Fault::PastTheParent: return "chunk reaches past the end of its parent";
        case Fault::NoNul: return "string without its NUL";
        case Fault::NoRawClasses: return "no class of the vocabulary can write these bytes as raw values";
        case Fault::None: break;
    }
    return "";
}

}  // namespace

bool Walk::run() {
    frames_.push_back({0, length_, nullptr, 0, 0});
    while (!frames_.empty()) {
        Frame& frame = frames_.back();
        if (frame.pos >= frame.end) {
            if (frame.closing) emitter_.endElement(*frame.closing, frame.shown - 1);
            frames_.pop_back();
            continue;
        }
        const std::size_t at = frame.pos;
        const std::size_t remaining = frame.end - at;
        const int depth = frame.depth;
        const int shown = frame.shown;
        if (remaining < kChunkHeaderSize) {
            frame.pos = frame.end;
            if (!emitter_.rawBytes(at, at + remaining, shown)) return fail(at, Fault::NoRawClasses);
            continue;
        }
        const ChunkHeader chunk{at, loadU16(data_ + at), loadU32(data_ + at + 2)};
        if (chunk.size < kChunkHeaderSize || chunk.size > remaining) {
            if (!damagedHeader(frame, chunk)) return false;
            continue;
        }
        frame.pos += chunk.size;  // `frame` is not used below: oneChunk may push
        if (!oneChunk(chunk, depth, shown)) return false;
    }
    return true;
}

// A header whose size is below 6 or reaches past its area refuses the file;
// with salvage, the bytes up to where the rest of the area walks as chunks
// again are raw bytes (all of it, when it never does).
bool Walk::damagedHeader(Frame& frame, const ChunkHeader& chunk) {
    const Fault fault = chunk.size < kChunkHeaderSize ? Fault::SizeBelowSix
                        : frames_.size() == 1         ? Fault::PastTheFile
                                                      : Fault::PastTheParent;
    if (!salvage_) return fail(chunk.offset, fault);
    const std::size_t resume = childrenStart(chunk.offset + 1, frame.end);
    frame.pos = resume;
    salvaged(chunk.offset, resume, fault);
    if (!emitter_.rawBytes(chunk.offset, resume, frame.shown)) return fail(chunk.offset, Fault::NoRawClasses);
    return true;
}

bool Walk::oneChunk(const ChunkHeader& chunk, int depth, int shown) {
    const std::size_t payload = chunk.offset + kChunkHeaderSize;
    const std::size_t end = chunk.offset + chunk.size;
    textsUsed_ = 0;
    firstValues_.clear();
    // The compiler nests chunks only so deep; deeper ones are kept as
    // raw bytes, which it writes at any depth.
    if (static_cast<std::size_t>(depth) + 1 >= maxDepth_) {
        if (!emitter_.rawChunk(chunk, nullptr, firstValues_, texts_.data(), payload, end, shown))
            return fail(chunk.offset, Fault::NoRawClasses);
        return true;
    }

    std::size_t firstAfter = payload;
    Decoded firstResult = Decoded::Unexplained;
    const ChunkDef* firstDef = nullptr;
    std::size_t firstNoNulAt = 0;
    for (const DefPlan& plan : plan_.definitions(chunk.id)) {
        values_.clear();
        std::size_t after = payload;
        std::size_t noNulAt = 0;
        const Decoded result = decode(plan, payload, end, values_, after, noNulAt);
        if (result == Decoded::Ok && allReadBack(values_, payload, after)) {
            const bool hasChildren = after < end;
            if (!emitter_.element(chunk, plan, values_, texts_.data(), hasChildren, shown))
                return fail(chunk.offset, Fault::NoRawClasses);
            if (hasChildren) frames_.push_back({after, end, &plan, depth + 1, shown + 1});
            return true;
        }
        if (!firstDef) {
            firstDef = plan.def;
            firstResult = result;
            std::swap(firstValues_, values_);
            firstAfter = after;
            firstNoNulAt = noNulAt;
        }
    }
    if (firstResult == Decoded::NoNul && !salvage_) return fail(firstNoNulAt, Fault::NoNul);
    return rawChunk(chunk, firstDef, firstResult, firstAfter, depth, shown);
}

// Writes the chunk in raw form: its header, the values of the first
// definition tried as far as they were found (each that reads back on its
// own keeps its text), the bytes that nothing explains, then the children.
bool Walk::rawChunk(const ChunkHeader& chunk, const ChunkDef* def, Decoded result, std::size_t after, int depth,
                    int shown) {
    const std::size_t end = chunk.offset + chunk.size;
    for (ParamValue& value : firstValues_)
        value.readsBack = value.formatted && readBack(&value, 1, value.offset, value.length);
    // The children of a definition begin behind its parameters; among
    // other bytes, where the rest walks as chunks to the last byte.
    const std::size_t restEnd = result == Decoded::Ok && def ? after : childrenStart(after, end);
    if (result == Decoded::NoNul) salvaged(chunk.offset, restEnd, Fault::NoNul);
    if (!emitter_.rawChunk(chunk, def, firstValues_, texts_.data(), after, restEnd, shown))
        return fail(chunk.offset, Fault::NoRawClasses);
    if (restEnd < end) frames_.push_back({restEnd, end, nullptr, depth + 1, emitter_.nestsUnderRaw() ? shown + 1 : shown});
    return true;
}

// Keeps a text in the store, NUL-terminated, as the value's.
void Walk::keepText(ParamValue& value, const char* text, std::size_t length) {
    // The store only grows, so that a chunk's texts cost one copy each.
    if (texts_.size() - textsUsed_ < length + 1) texts_.resize(std::max(2 * texts_.size(), textsUsed_ + length + 1));
    value.text = textsUsed_;
    value.textLength = length;
    std::memcpy(texts_.data() + textsUsed_, text, length);
    texts_[textsUsed_ + length] = '\0';
    textsUsed_ += length + 1;
}

// Measures and formats the definition's parameters from `pos`; `after`
// ends up behind the last value measured.
Walk::Decoded Walk::decode(const DefPlan& plan, std::size_t pos, std::size_t end,
                           std::vector<ParamValue>& values, std::size_t& after, std::size_t& noNulAt) {
    for (const ParamPlan& param : plan.params) {
        if (!param.valueClass) return Decoded::Unexplained;
        const Extent extent = measureValue(*param.shape, data_ + pos, end - pos);
        if (extent.status == ExtentStatus::Unknown && param.last && param.raw) {
            // The bytes of a raw value do not record its class: a last
            // raw parameter runs up to the children, and is given as
            // one value of a class that writes exactly those bytes.
            ParamValue value;
            value.plan = &param;
            value.offset = pos;
            value.length = childrenStart(pos, end) - pos;
            if (!rawValueText(value)) return Decoded::Unexplained;
            after = pos + value.length;
            values.push_back(value);
            return Decoded::Ok;
        }
        if (extent.status == ExtentStatus::NoNul) {
            noNulAt = pos + extent.problemAt;
            return Decoded::NoNul;
        }
        if (extent.status != ExtentStatus::Ok) return Decoded::Unexplained;
        ParamValue value;
        value.plan = &param;
        value.offset = pos;
        value.length = extent.length;
        const std::uint8_t* read = data_ + pos;
        const char* text = nullptr;
        if (param.valueClass->format(read, text) && text && read == data_ + pos + extent.length) {
            keepText(value, text, std::strlen(text));
            value.formatted = true;
        }
        values.push_back(value);
        pos += extent.length;
        after = pos;
    }
    return Decoded::Ok;
}

// A text "<class>value" for the raw parameter's bytes that reads back:
// a string when they end with their only NUL, else an integer of their
// width.
bool Walk::rawValueText(ParamValue& value) {
    const std::uint8_t* bytes = data_ + value.offset;
    const std::size_t n = value.length;
    if (n == 0) return false;
    const std::size_t mark = textsUsed_;
    if (ValueClass* str = plan_.str(); str && bytes[n - 1] == 0 && !std::memchr(bytes, 0, n - 1)) {
        const std::uint8_t* read = bytes;
        const char* text = nullptr;
        str->format(read, text);
        line_.assign(1, '<');
        line_ += str->name();
        line_ += '>';
        line_ += text;
        keepText(value, line_.data(), line_.size());
        value.formatted = true;
        if (readBack(&value, 1, value.offset, n)) return true;
        textsUsed_ = mark;
    }
    const ValueClass* integer = n == 1 ? plan_.u8() : n == 2 ? plan_.u16() : n == 4 ? plan_.u32() : nullptr;
    if (!integer) return false;
    line_.assign(1, '<');
    line_ += integer->name();
    line_ += '>';
    char hex[kHexRoom];
    line_.append(hex, hexText(hex, loadLittleEndian(bytes, static_cast<int>(n)), static_cast<int>(2 * n)));
    keepText(value, line_.data(), line_.size());
    value.formatted = true;
    return readBack(&value, 1, value.offset, n);
}

bool Walk::givesItsBytes(const ParamValue& value) const {
    switch (value.plan->readBack) {
        case ReadBack::Always:
            return true;
        case ReadBack::UnlessNan:
            return !std::memchr(texts_.data() + value.text, 'n', value.textLength);
        case ReadBack::Parse:
            break;
    }
    return false;
}

bool Walk::allReadBack(const std::vector<ParamValue>& values, std::size_t begin, std::size_t end) {
    for (const ParamValue& value : values)
        if (!value.formatted) return false;
    return readBack(values.data(), values.size(), begin, end - begin);
}

// Parses each value's text with its class, one after another: true when
// every parse takes its whole text and the bytes written are exactly
// those of the file at [begin, begin + length). A value whose class
// always reads back gives its own bytes without a parse.
bool Walk::readBack(const ParamValue* values, std::size_t count, std::size_t begin, std::size_t length) {
    match_.expect(data_ + begin, length);
    for (std::size_t i = 0; i < count; ++i) {
        if (givesItsBytes(values[i])) {
            match_.writeData(data_ + values[i].offset, static_cast<std::uint32_t>(values[i].length));
            continue;
        }
        SourceCursor cursor(texts_.data() + values[i].text);
        cursor.classes = &plan_.classes();
        if (!values[i].plan->valueClass->parse(cursor, match_) || !cursor.atEnd()) return false;
    }
    return match_.matchedAll();
}

// The bytes hold one or more chunks back to back up to `end`, or up to
// fewer than 6 bytes before it (which a walk leaves alone). Each header
// looked at costs one of `budget`.
bool Walk::walksExactly(std::size_t pos, std::size_t end, std::size_t& budget) const {
    if (end - pos < kChunkHeaderSize) return false;
    while (end - pos >= kChunkHeaderSize) {
        if (budget == 0) return false;
        --budget;
        const std::uint32_t size = loadU32(data_ + pos + 2);
        if (size < kChunkHeaderSize || size > end - pos) return false;
        pos += size;
    }
    return true;
}

// Where the children of a chunk begin when its definition does not
// tell: the first place from which the rest walks as chunks to the last
// byte, or `end` when there is none. The search is bounded per chunk,
// so that no file makes it quadratic.
std::size_t Walk::childrenStart(std::size_t from, std::size_t end) const {
    constexpr std::size_t kMaxHeaders = 4096;
    std::size_t budget = end - from < kMaxHeaders / 4 ? 4 * (end - from) + 64 : kMaxHeaders;
    for (std::size_t k = from; k + kChunkHeaderSize <= end && budget > 0; ++k)
        if (walksExactly(k, end, budget)) return k;
    return end;
}

// Records the bytes [begin, end) as kept raw.
void Walk::salvaged(std::size_t begin, std::size_t end, Fault fault) {
    SalvagedBytes kept;
    kept.offset = begin;
    kept.length = end - begin;
    kept.fault = fault;
    kept.message = end - begin == 1 ? "kept byte " + std::to_string(begin) + " as a raw value: "
                                    : "kept bytes " + std::to_string(begin) + " to " + std::to_string(end - 1) +
                                          " as raw values: ";
    kept.message += faultMessage(fault);
    salvaged_.push_back(std::move(kept));
}

bool Walk::fail(std::size_t offset, Fault fault) {
    failure_.fault = fault;
    failure_.offset = offset;
    failure_.message = faultMessage(fault);
    return false;
}

}  // namespace vst::decompiling
