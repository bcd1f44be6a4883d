#include "decompiler/Decompiler.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "chunks/ChunkFormat.h"
#include "chunks/LittleEndian.h"
#include "chunks/IWriteStream.h"
#include "classes/ClassRegistry.h"
#include "classes/AliasClass.h"
#include "classes/StrClass.h"
#include "compiler/ChunkDictionary.h"
#include "compiler/CompilerContext.h"
#include "text/NameCompare.h"
#include "compiler/RawDirective.h"
#include "text/SourceCursor.h"
#include "decompiler/ValueExtent.h"

namespace vst {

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

// Indentation stops growing here, so that deep nesting costs linear text.
constexpr int kMaxIndent = 32;

// A name that the chunk parser reads whole where an element or a parameter
// name stands.
bool isWritableName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (isDelimiter(c)) return false;
    return true;
}

// Room enough for hexText.
constexpr std::size_t kHexRoom = 2 + 16;

// Writes "0x" and the value in lower-case hexadecimal, at least `digits`
// (at most 16) digits, at `out`; gives the length.
std::size_t hexText(char* out, std::uint64_t value, int digits) {
    static const char kDigits[] = "0123456789abcdef";
    int count = 1;
    while (count < 16 && (value >> (4 * count)) != 0) ++count;
    if (count < digits) count = digits < 16 ? digits : 16;
    out[0] = '0';
    out[1] = 'x';
    for (int i = 0; i < count; ++i) out[2 + i] = kDigits[(value >> (4 * (count - 1 - i))) & 0xF];
    return 2 + static_cast<std::size_t>(count);
}

// The text being written, in the string that is handed out at the end. The
// string's size runs ahead of the text, so that each piece is copied in
// after one test for room; the destructor cuts the string to the text.
class TextOut {
public:
    // Appends to `text`, with room for about `expected` more characters.
    TextOut(std::string& text, std::size_t expected) : text_(text), used_(text.size()) {
        text_.resize(used_ + expected + kSlack);
    }
    ~TextOut() { text_.resize(used_); }
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    void put(char c) {
        *room(1) = c;
        ++used_;
    }
    void put(const char* piece, std::size_t length) {
        std::memcpy(room(length), piece, length);
        used_ += length;
    }
    void put(std::string_view piece) { put(piece.data(), piece.size()); }
    void put(const char* piece) { put(piece, std::strlen(piece)); }
    void put(const std::string& piece) { put(piece.data(), piece.size()); }
    void spaces(std::size_t count) {
        std::memset(room(count), ' ', count);
        used_ += count;
    }
    // "0x" and the value in lower-case hexadecimal, at least `digits` digits.
    void hex(std::uint64_t value, int digits) { used_ += hexText(room(kHexRoom), value, digits); }
    void decimal(std::uint64_t value) {
        char* out = room(20);
        used_ = static_cast<std::size_t>(std::to_chars(out, out + 20, value).ptr - text_.data());
    }

private:
    static constexpr std::size_t kSlack = 64;
    char* room(std::size_t length) {
        if (text_.size() - used_ < length) text_.resize(std::max(2 * text_.size(), used_ + length + kSlack));
        return &text_[used_];
    }

    std::string& text_;
    std::size_t used_;  // the text is text_[0, used_)
};

// Whether a value's text must be parsed to tell that it gives back its
// bytes, or whether it always does (but for a NaN, whose text "nan" no real
// parses: a real's other texts hold no 'n').
using ReadBack = ValueLayout::ReadBack;

// How the decompiler reads one parameter of a definition, found once per
// decompilation.
struct ParamPlan {
    const ChunkParam* param = nullptr;
    ValueClass* valueClass = nullptr;  // as the parameter names it; none: no class
    const ValueShape* shape = nullptr;
    bool last = false;          // no parameter follows
    bool raw = false;           // the class (aliases followed) is a raw class
    bool writableName = false;  // the name can stand before the '=' of its value
    bool standsInRaw = false;   // a raw value can name the class
    ReadBack readBack = ReadBack::Parse;
    std::string intro;          // " name=", when the name can be written
};

// A definition that can stand for the chunks of its id, and its parameters.
struct DefPlan {
    const ChunkDef* def = nullptr;
    std::vector<ParamPlan> params;
    std::string open;   // "<name"
    std::string close;  // "</name>" and the line end
};

// One parameter value of a chunk as the decompiler found it. Its text lies
// in the walk's text store, NUL-terminated.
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

// The definitions that may stand for a chunk id, in the order they are tried.
struct DefRange {
    const DefPlan* first = nullptr;
    const DefPlan* last = nullptr;
    const DefPlan* begin() const { return first; }
    const DefPlan* end() const { return last; }
};

// The vocabulary seen from the binary side: which definitions can stand for
// a chunk id, how their parameters are read, and which classes write raw
// bytes.
class Vocabulary {
public:
    explicit Vocabulary(const CompilerContext& context) : context_(context) {
        const ChunkDictionary& dictionary = *context.dictionary;
        // The definitions in the order of the dictionary's chains, newest
        // first in each; a definition that a newer one of the same name
        // shadows cannot stand as an element.
        std::vector<const ChunkDef*> standing;
        std::unordered_set<std::string> names;
        for (const ChunkDef* bucket : dictionary.buckets) {
            names.clear();
            for (const ChunkDef* def = bucket; def; def = def->next) {
                std::string folded = def->name;
                for (char& c : folded) c = static_cast<char>(upperAscii(c));
                if (names.insert(std::move(folded)).second && canStandAsElement(*def)) standing.push_back(def);
            }
        }
        // Grouped by id, each id's definitions in that order.
        std::stable_sort(standing.begin(), standing.end(),
                         [](const ChunkDef* a, const ChunkDef* b) { return a->id < b->id; });
        plans_.reserve(standing.size());
        for (const ChunkDef* def : standing) plans_.push_back(plan(*def));
        index();

        const ChunkDef* raw = dictionary.lookup("!raw", 4);
        const ValueClass* rawClass = context.registry->findClass("raw");
        rawWorks_ = dynamic_cast<const RawDirective*>(raw) && rawClass &&
                    unaliased(rawClass)->layout().kind == ValueLayout::Kind::Raw;
        u8_ = integerClass(1);
        u16_ = integerClass(2);
        u32_ = integerClass(4);
        for (ListNode* node = context.registry->head; node && !str_; node = node->next) {
            auto* cls = static_cast<ValueClass*>(node);
            if (isString(cls) && canStandInRaw(cls)) str_ = cls;
        }
    }

    DefRange definitions(std::uint16_t id) const {
        for (std::size_t slot = slotOf(id);; slot = (slot + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[slot];
            if (s.count == 0) return {};
            if (s.id == id) return {&plans_[s.first], &plans_[s.first] + s.count};
        }
    }
    // A raw value can name the class: the name is read whole and finds it.
    bool canStandInRaw(const ValueClass* cls) const {
        const char* name = cls->name();
        if (!name || !isWritableName(name) || sameName(name, "void")) return false;
        return context_.registry->findClass(name) == cls;
    }
    bool canWriteRaw() const { return rawWorks_ && u8_; }
    const ValueClass* u8() const { return u8_; }
    const ValueClass* u16() const { return u16_; }
    const ValueClass* u32() const { return u32_; }
    ValueClass* str() const { return str_; }

private:
    // The parser finds the definition under its name and opens a chunk for
    // it: the name is read whole and is no directive or closing tag (and no
    // newer definition of that name shadows it, which the caller tells).
    static bool canStandAsElement(const ChunkDef& def) {
        return isWritableName(def.name) && def.name[0] != '!';
    }
    DefPlan plan(const ChunkDef& def) {
        DefPlan plan;
        plan.def = &def;
        plan.open = "<" + def.name;
        plan.close = "</" + def.name + ">\n";
        for (const ChunkParam* param = def.firstParam(); param; param = param->next.get()) {
            ParamPlan p;
            p.param = param;
            p.valueClass = param->valueClass;
            p.last = !param->next;
            p.writableName = isWritableName(param->name);
            if (p.writableName) p.intro = " " + param->name + "=";
            if (param->valueClass) {
                p.shape = shapes_.of(param->valueClass);
                p.raw = p.shape->kind == ValueShape::Kind::Raw;
                p.standsInRaw = canStandInRaw(param->valueClass);
                p.readBack = readBackOf(param->valueClass, 0);
            }
            plan.params.push_back(p);
        }
        return plan;
    }
    // Classes whose text for any value parses back to exactly its bytes, so
    // that reading it back can be skipped, as each class describes itself,
    // and structures and arrays of those (each value ends at a delimiter,
    // the ',' or '}' that follows), nested only a few levels. Found once per
    // class; a class met again while it is being looked at contains itself.
    ReadBack readBackOf(const ValueClass* valueClass, int depth) { return readBackInfo(valueClass, depth).kind; }
    struct ReadBackInfo {
        ReadBack kind = ReadBack::Parse;
        int height = 0;  // levels of structures and arrays in a value
    };
    ReadBackInfo readBackInfo(const ValueClass* valueClass, int depth) {
        constexpr int kMaxNesting = 64;
        const ValueClass* cls = unaliased(valueClass);
        if (!cls || depth > kMaxNesting) return {};
        const auto [found, met] = readBacks_.emplace(cls, ReadBackInfo{});
        if (!met) return found->second;  // known, or being looked at
        const ValueLayout layout = cls->layout();
        ReadBackInfo result{layout.readBack, 0};
        if (layout.kind == ValueLayout::Kind::Structure || layout.kind == ValueLayout::Kind::Array) {
            std::vector<const ValueClass*> inner;
            for (const ChunkParam* m = layout.firstMember; m; m = m->next.get()) inner.push_back(m->valueClass);
            if (layout.kind == ValueLayout::Kind::Array && layout.count > 0) inner.push_back(layout.element);
            if (result.kind != ReadBack::Parse) result.height = 1;
            for (std::size_t i = 0; i < inner.size() && result.kind != ReadBack::Parse; ++i) {
                const ReadBackInfo member = readBackInfo(inner[i], depth + 1);
                if (member.kind == ReadBack::Parse || member.height >= kMaxNesting) {
                    result = {};
                    break;
                }
                if (member.kind == ReadBack::UnlessNan) result.kind = ReadBack::UnlessNan;
                result.height = std::max(result.height, member.height + 1);
            }
        }
        readBacks_[cls] = result;
        return result;
    }
    // An open-addressing table from each id to its run of plans.
    struct Slot {
        std::uint16_t id = 0;
        std::uint32_t first = 0;
        std::uint32_t count = 0;  // 0: a free slot
    };
    std::size_t slotOf(std::uint16_t id) const {
        return static_cast<std::size_t>((std::uint32_t{id} * 2654435769u) >> shift_) & (slots_.size() - 1);
    }
    void index() {
        std::size_t ids = 0;
        for (std::size_t i = 0; i < plans_.size(); ++i)
            if (i == 0 || plans_[i].def->id != plans_[i - 1].def->id) ++ids;
        std::size_t size = 16;
        shift_ = 28;
        while (size < 2 * ids) {
            size *= 2;
            --shift_;
        }
        slots_.assign(size, Slot{});
        for (std::size_t i = 0; i < plans_.size();) {
            const std::uint16_t id = plans_[i].def->id;
            std::size_t j = i;
            while (j < plans_.size() && plans_[j].def->id == id) ++j;
            std::size_t slot = slotOf(id);
            while (slots_[slot].count != 0) slot = (slot + 1) & (size - 1);
            slots_[slot] = {id, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j - i)};
            i = j;
        }
    }
    // A class that writes exactly `width` bytes from a hexadecimal value:
    // the built-in name first, then any other integer class in reach.
    const ValueClass* integerClass(int width) const {
        const char* preferred = width == 1 ? "byte" : width == 2 ? "ushort" : "uint";
        const ValueClass* cls = context_.registry->findClass(preferred);
        if (cls && isInteger(cls, width)) return cls;
        for (const ListNode* node = context_.registry->head; node; node = node->next) {
            cls = static_cast<const ValueClass*>(node);
            if (isInteger(cls, width) && canStandInRaw(cls)) return cls;
        }
        return nullptr;
    }
    static bool isInteger(const ValueClass* cls, int width) {
        const ValueLayout layout = unaliased(cls)->layout();
        return layout.kind == ValueLayout::Kind::Fixed && layout.integer && layout.width == static_cast<std::uint32_t>(width);
    }
    static bool isString(const ValueClass* cls) { return unaliased(cls)->layout().kind == ValueLayout::Kind::String; }

    const CompilerContext& context_;
    ValueShapes shapes_;
    std::unordered_map<const ValueClass*, ReadBackInfo> readBacks_;
    std::vector<DefPlan> plans_;  // grouped by id
    std::vector<Slot> slots_;
    int shift_ = 28;
    bool rawWorks_ = false;
    const ValueClass* u8_ = nullptr;
    const ValueClass* u16_ = nullptr;
    const ValueClass* u32_ = nullptr;
    ValueClass* str_ = nullptr;
};

// A write stream that keeps nothing: it compares what the value classes
// write with the bytes expected, so that a text is parsed back without a
// tree being built. The classes only write data; any other operation is
// taken as a mismatch.
class ByteMatch final : public IWriteStream {
public:
    void expect(const std::uint8_t* bytes, std::size_t length) {
        expected_ = bytes;
        length_ = length;
        at_ = 0;
        same_ = true;
    }
    // Everything written so far equals the bytes expected, and all of them.
    bool matchedAll() const { return same_ && at_ == length_; }

    HResult VST_COMCALL QueryInterface(const Guid&, void** out) override {
        if (out) *out = nullptr;
        return kNoInterface;
    }
    std::int32_t VST_COMCALL AddRef() override { return 1; }
    std::int32_t VST_COMCALL Release() override { return 1; }
    void VST_COMCALL start(std::uint32_t) override { same_ = false; }
    std::uint8_t* VST_COMCALL finish(std::uint32_t* length) override {
        same_ = false;
        if (length) *length = 0;
        return nullptr;
    }
    ReferenceTable* VST_COMCALL setReferenceTable(std::int32_t) override { return nullptr; }
    void VST_COMCALL clearObjects() override {}
    void VST_COMCALL setFlags(std::int32_t) override {}
    void VST_COMCALL beginChunk(std::uint32_t) override { same_ = false; }
    void VST_COMCALL endChunk() override { same_ = false; }
    void VST_COMCALL writeInt(std::int32_t value) override {
        std::uint8_t bytes[4];
        storeLittleEndian(bytes, static_cast<std::uint32_t>(value), 4);
        writeData(bytes, 4);
    }
    void VST_COMCALL writeData(const void* data, std::uint32_t count) override {
        if (!same_ || count == 0) return;
        if (count > length_ - at_ || (data != expected_ + at_ && std::memcmp(expected_ + at_, data, count) != 0)) {
            same_ = false;
            return;
        }
        at_ += count;
    }
    void VST_COMCALL writeString(const char* text) override { writeData(text, static_cast<std::uint32_t>(std::strlen(text) + 1)); }
    std::int32_t VST_COMCALL writeObject(IHostObject*) override { return mismatch(); }
    std::int32_t VST_COMCALL writeTopObject(IHostObject*) override { return mismatch(); }
    void VST_COMCALL writeParameter(IHostObject*, std::int32_t, const ParamDescriptor*) override { same_ = false; }
    std::int32_t VST_COMCALL objectId(IHostObject*) override { return mismatch(); }
    void VST_COMCALL writeParameters(IHostObject*) override { same_ = false; }
    void VST_COMCALL embedChunk(const std::uint8_t*) override { same_ = false; }
    IObjectServices* VST_COMCALL ownerServices() override { return nullptr; }

private:
    std::int32_t mismatch() {
        same_ = false;
        return 0;
    }

    const std::uint8_t* expected_ = nullptr;
    std::size_t length_ = 0;
    std::size_t at_ = 0;
    bool same_ = false;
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
};

// Walks the chunks of a file with an explicit stack (the file sets the
// depth) and hands what it finds to an emitter. The values of a chunk and
// their texts are kept in stores that the next chunk reuses, so that nothing
// is allocated per chunk or value once they have grown.
class Walk {
public:
    Walk(const std::uint8_t* data, std::size_t length, const Vocabulary& vocabulary,
         Emitter& emitter, bool salvage, std::size_t maxDepth, DecompileFailure& failure)
        : data_(data), length_(length), vocabulary_(vocabulary), emitter_(emitter),
          salvage_(salvage), maxDepth_(maxDepth), failure_(failure) {}
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    bool run() {
        frames_.push_back({0, length_, nullptr, 0});
        while (!frames_.empty()) {
            Frame& frame = frames_.back();
            if (frame.pos >= frame.end) {
                if (frame.closing) emitter_.endElement(*frame.closing, frame.depth - 1);
                frames_.pop_back();
                continue;
            }
            const std::size_t at = frame.pos;
            const std::size_t remaining = frame.end - at;
            const int depth = frame.depth;
            const bool topLevel = frames_.size() == 1;
            if (remaining < kChunkHeaderSize) {
                frame.pos = frame.end;
                if (!emitter_.rawBytes(at, at + remaining, depth)) return fail(at, Fault::NoRawClasses);
                continue;
            }
            ChunkHeader chunk{at, loadU16(data_ + at), loadU32(data_ + at + 2)};
            if (chunk.size < kChunkHeaderSize || chunk.size > remaining) {
                if (!salvage_)
                    return fail(at, chunk.size < kChunkHeaderSize ? Fault::SizeBelowSix
                                    : topLevel                    ? Fault::PastTheFile
                                                                  : Fault::PastTheParent);
                frame.pos = frame.end;
                if (!emitter_.rawBytes(at, at + remaining, depth)) return fail(at, Fault::NoRawClasses);
                continue;
            }
            frame.pos += chunk.size;  // `frame` is not used below: oneChunk may push
            if (!oneChunk(chunk, depth)) return false;
        }
        return true;
    }

private:
    struct Frame {
        std::size_t pos;
        std::size_t end;
        const DefPlan* closing;  // the element that the end of this area closes
        int depth;
    };

    enum class Decoded { Ok, Unexplained, NoNul };

    bool oneChunk(const ChunkHeader& chunk, int depth) {
        const std::size_t payload = chunk.offset + kChunkHeaderSize;
        const std::size_t end = chunk.offset + chunk.size;
        textsUsed_ = 0;
        firstValues_.clear();
        // The compiler nests chunks only so deep; deeper ones are kept as
        // raw bytes, which it writes at any depth.
        if (static_cast<std::size_t>(depth) + 1 >= maxDepth_) {
            if (!emitter_.rawChunk(chunk, nullptr, firstValues_, texts_.data(), payload, end, depth))
                return fail(chunk.offset, Fault::NoRawClasses);
            return true;
        }

        std::size_t firstAfter = payload;
        Decoded firstResult = Decoded::Unexplained;
        const ChunkDef* firstDef = nullptr;
        std::size_t firstNoNulAt = 0;
        for (const DefPlan& plan : vocabulary_.definitions(chunk.id)) {
            values_.clear();
            std::size_t after = payload;
            std::size_t noNulAt = 0;
            const Decoded result = decode(plan, payload, end, values_, after, noNulAt);
            if (result == Decoded::Ok && allReadBack(values_, payload, after)) {
                const bool hasChildren = after < end;
                if (!emitter_.element(chunk, plan, values_, texts_.data(), hasChildren, depth))
                    return fail(chunk.offset, Fault::NoRawClasses);
                if (hasChildren) frames_.push_back({after, end, &plan, depth + 1});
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

        // Raw form. Each value that reads back on its own keeps its text.
        for (ParamValue& value : firstValues_)
            value.readsBack = value.formatted && readBack(&value, 1, value.offset, value.length);
        const std::size_t restBegin = firstAfter;
        // The children of a definition begin behind its parameters; among
        // other bytes, where the rest walks as chunks to the last byte.
        const std::size_t restEnd =
            firstResult == Decoded::Ok && firstDef ? restBegin : childrenStart(restBegin, end);
        if (!emitter_.rawChunk(chunk, firstDef, firstValues_, texts_.data(), restBegin, restEnd, depth))
            return fail(chunk.offset, Fault::NoRawClasses);
        if (restEnd < end) frames_.push_back({restEnd, end, nullptr, depth + 1});
        return true;
    }

    // Keeps a text in the store, NUL-terminated, as the value's.
    void keepText(ParamValue& value, const char* text, std::size_t length) {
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
    Decoded decode(const DefPlan& plan, std::size_t pos, std::size_t end,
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
    bool rawValueText(ParamValue& value) {
        const std::uint8_t* bytes = data_ + value.offset;
        const std::size_t n = value.length;
        if (n == 0) return false;
        const std::size_t mark = textsUsed_;
        if (ValueClass* str = vocabulary_.str(); str && bytes[n - 1] == 0 && !std::memchr(bytes, 0, n - 1)) {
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
        const ValueClass* integer = n == 1 ? vocabulary_.u8() : n == 2 ? vocabulary_.u16() : n == 4 ? vocabulary_.u32() : nullptr;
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

    bool givesItsBytes(const ParamValue& value) const {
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

    bool allReadBack(const std::vector<ParamValue>& values, std::size_t begin, std::size_t end) {
        for (const ParamValue& value : values)
            if (!value.formatted) return false;
        return readBack(values.data(), values.size(), begin, end - begin);
    }

    // Parses each value's text with its class, one after another: true when
    // every parse takes its whole text and the bytes written are exactly
    // those of the file at [begin, begin + length). A value whose class
    // always reads back gives its own bytes without a parse.
    bool readBack(const ParamValue* values, std::size_t count, std::size_t begin, std::size_t length) {
        match_.expect(data_ + begin, length);
        for (std::size_t i = 0; i < count; ++i) {
            if (givesItsBytes(values[i])) {
                match_.writeData(data_ + values[i].offset, static_cast<std::uint32_t>(values[i].length));
                continue;
            }
            SourceCursor cursor(texts_.data() + values[i].text);
            if (!values[i].plan->valueClass->parse(cursor, match_) || !cursor.atEnd()) return false;
        }
        return match_.matchedAll();
    }

    // The bytes hold one or more chunks back to back up to `end`, or up to
    // fewer than 6 bytes before it (which a walk leaves alone). Each header
    // looked at costs one of `budget`.
    bool walksExactly(std::size_t pos, std::size_t end, std::size_t& budget) const {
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
    std::size_t childrenStart(std::size_t from, std::size_t end) const {
        constexpr std::size_t kMaxHeaders = 4096;
        std::size_t budget = end - from < kMaxHeaders / 4 ? 4 * (end - from) + 64 : kMaxHeaders;
        for (std::size_t k = from; k + kChunkHeaderSize <= end && budget > 0; ++k)
            if (walksExactly(k, end, budget)) return k;
        return end;
    }

    bool fail(std::size_t offset, Fault fault) {
        failure_.fault = fault;
        failure_.offset = offset;
        failure_.message = faultMessage(fault);
        return false;
    }

    const std::uint8_t* data_;
    std::size_t length_;
    const Vocabulary& vocabulary_;
    Emitter& emitter_;
    bool salvage_;
    std::size_t maxDepth_;  // the compiler's bound on open chunks
    DecompileFailure& failure_;
    ByteMatch match_;
    std::vector<Frame> frames_;
    std::vector<ParamValue> values_;       // of the definition being tried
    std::vector<ParamValue> firstValues_;  // of the first definition tried
    std::vector<char> texts_;              // the values' texts, of this chunk, in [0, textsUsed_)
    std::size_t textsUsed_ = 0;
    std::string line_;                     // a raw value's text being built
};

void indent(TextOut& out, int depth) { out.spaces(2 * static_cast<std::size_t>(depth < kMaxIndent ? depth : kMaxIndent)); }

// Writes Vestra text.
class TextEmitter : public Emitter {
public:
    TextEmitter(const std::uint8_t* data, const Vocabulary& vocabulary, TextOut& out)
        : data_(data), vocabulary_(vocabulary), out_(out) {}

    bool element(const ChunkHeader&, const DefPlan& plan, const std::vector<ParamValue>& values,
                 const char* store, bool hasChildren, int depth) override {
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

    void endElement(const DefPlan& plan, int depth) override {
        indent(out_, depth);
        out_.put(plan.close);
    }

    bool rawChunk(const ChunkHeader& chunk, const ChunkDef*, const std::vector<ParamValue>& values,
                  const char* store, std::size_t restBegin, std::size_t restEnd, int depth) override {
        if (!vocabulary_.canWriteRaw()) return false;
        begin(depth);
        if (vocabulary_.u16()) {
            integer(vocabulary_.u16(), chunk.id, 4);
        } else {
            bytes(chunk.offset, chunk.offset + 2);
        }
        if (vocabulary_.u32()) {
            separate();
            classPrefix(vocabulary_.u32());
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

    bool rawBytes(std::size_t first, std::size_t last, int depth) override {
        if (!vocabulary_.canWriteRaw()) return false;
        begin(depth);
        bytes(first, last);
        out_.put(">\n", 2);
        return true;
    }

private:
    void begin(int depth) {
        indent(out_, depth);
        out_.put("<!raw", 5);
        depth_ = depth;
        onLine_ = 0;
    }
    // A blank before each value; a long run of values goes on further lines.
    void separate() {
        if (++onLine_ > kValuesPerLine) {
            out_.put('\n');
            indent(out_, depth_);
            out_.put("     ", 5);
            onLine_ = 1;
        }
        out_.put(' ');
    }
    void classPrefix(const ValueClass* cls) {
        out_.put('<');
        out_.put(cls->name());
        out_.put('>');
    }
    void integer(const ValueClass* cls, std::uint64_t value, int digits) {
        separate();
        classPrefix(cls);
        out_.hex(value, digits);
    }
    // Bytes as raw values: a run of printable characters with its NUL as a
    // string, else the widest integers that fit, little-endian.
    void bytes(std::size_t pos, std::size_t end) {
        std::size_t noStringBefore = pos;
        while (pos < end) {
            if (vocabulary_.str() && pos >= noStringBefore) {
                std::size_t p = pos;
                while (p < end && data_[p] >= 0x20 && data_[p] < 0x7F) ++p;
                if (p < end && data_[p] == 0 && p - pos >= 3) {
                    separate();
                    classPrefix(vocabulary_.str());
                    const std::uint8_t* read = data_ + pos;
                    const char* text = nullptr;
                    vocabulary_.str()->format(read, text);  // quoted as the class reads it
                    out_.put(text);
                    pos = p + 1;
                    continue;
                }
                noStringBefore = p + 1;
            }
            const std::size_t left = end - pos;
            if (left >= 4 && vocabulary_.u32()) {
                integer(vocabulary_.u32(), loadU32(data_ + pos), 8);
                pos += 4;
            } else if (left >= 2 && vocabulary_.u16()) {
                integer(vocabulary_.u16(), loadU16(data_ + pos), 4);
                pos += 2;
            } else {
                integer(vocabulary_.u8(), data_[pos], 2);
                pos += 1;
            }
        }
    }
    static constexpr int kValuesPerLine = 8;
    const std::uint8_t* data_;
    const Vocabulary& vocabulary_;
    TextOut& out_;
    int depth_ = 0;
    int onLine_ = 0;
};

// Writes one line per chunk and per run of other bytes.
class TreeEmitter : public Emitter {
public:
    TreeEmitter(const std::uint8_t* data, TextOut& out) : data_(data), out_(out) {}

    bool element(const ChunkHeader& chunk, const DefPlan& plan, const std::vector<ParamValue>& values,
                 const char* store, bool, int depth) override {
        header(chunk, depth);
        out_.put(' ');
        out_.put(plan.def->name);
        params(values, store);
        out_.put('\n');
        return true;
    }
    void endElement(const DefPlan&, int) override {}
    bool rawChunk(const ChunkHeader& chunk, const ChunkDef* def, const std::vector<ParamValue>& values,
                  const char* store, std::size_t restBegin, std::size_t restEnd, int depth) override {
        header(chunk, depth);
        if (def) {
            out_.put(' ');
            out_.put(def->name);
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
    bool rawBytes(std::size_t begin, std::size_t end, int depth) override {
        indent(out_, depth);
        out_.put('@');
        out_.decimal(begin);
        out_.put(' ');
        dataBytes(begin, end);
        out_.put('\n');
        return true;
    }

private:
    void header(const ChunkHeader& chunk, int depth) {
        indent(out_, depth);
        out_.put('@');
        out_.decimal(chunk.offset);
        out_.put(" id ", 4);
        out_.hex(chunk.id, 4);
        out_.put(" size ", 6);
        out_.decimal(chunk.size);
    }
    void params(const std::vector<ParamValue>& values, const char* store) {
        for (const ParamValue& value : values) {
            out_.put(' ');
            out_.put(value.plan->param->name);
            out_.put('=');
            if (!value.formatted) {
                out_.put('?');
                continue;
            }
            // One line per chunk: a line end inside a value is shown, not written.
            const std::string_view text = value.textIn(store);
            std::size_t from = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] != '\n' && text[i] != '\r') continue;
                out_.put(text.data() + from, i - from);
                out_.put(text[i] == '\n' ? "\\n" : "\\r", 2);
                from = i + 1;
            }
            out_.put(text.data() + from, text.size() - from);
        }
    }
    // The count, and the first bytes in hexadecimal.
    void dataBytes(std::size_t begin, std::size_t end) {
        constexpr std::size_t kShown = 16;
        static const char kDigits[] = "0123456789abcdef";
        out_.decimal(end - begin);
        out_.put(end - begin == 1 ? " byte:" : " bytes:");
        for (std::size_t i = begin; i < end && i < begin + kShown; ++i) {
            const char hex[3] = {' ', kDigits[data_[i] >> 4], kDigits[data_[i] & 0xF]};
            out_.put(hex, 3);
        }
        if (end - begin > kShown) out_.put(" ...", 4);
    }

    const std::uint8_t* data_;
    TextOut& out_;
};

// Walks the file and writes what it finds behind the text in `out`, with
// the emitter that makeEmitter(vocabulary, writer) gives.
template <class MakeEmitter>
bool walkInto(const CompilerContext& context, bool salvage, DecompileFailure& failure, const std::uint8_t* data,
              std::size_t length, std::string& out, MakeEmitter&& makeEmitter) {
    const Vocabulary vocabulary(context);
    TextOut writer(out, 2 * length);
    auto emitter = makeEmitter(vocabulary, writer);
    Walk walk(data, length, vocabulary, emitter, salvage, context.maxChunkDepth, failure);
    return walk.run();
}

}  // namespace

Decompiler::Decompiler() = default;
Decompiler::~Decompiler() = default;

bool Decompiler::loadVocabulary() {
    head_.clear();
    StrClass str;
    for (const std::string& module : options.modules) {
        const std::string bytes = module + '\0';
        const auto* read = reinterpret_cast<const std::uint8_t*>(bytes.c_str());
        const char* text = nullptr;
        str.format(read, text);
        head_ += "<!loadsyntax file=";
        head_ += text;
        head_ += "/>\n";
    }
    context_ = std::make_unique<CompilerContext>(options.compile);
    context_->diagnostics = options.lines;
    const std::uint8_t* out = nullptr;
    std::uint32_t outLength = 0;
    return context_->compile(head_.c_str(), head_.size(), &out, &outLength) != 0;
}

bool Decompiler::decompile(const std::uint8_t* data, std::size_t length, std::string& text) {
    if (!context_ && !loadVocabulary()) return false;
    // One buffer: the head, then the body as it is written.
    std::string out = head_;
    if (!walkInto(*context_, options.salvage, failure_, data, length, out,
                  [&](const Vocabulary& vocabulary, TextOut& writer) { return TextEmitter(data, vocabulary, writer); }))
        return false;
    text = std::move(out);
    return true;
}

bool Decompiler::tree(const std::uint8_t* data, std::size_t length, std::string& text) {
    if (!context_ && !loadVocabulary()) return false;
    std::string body;
    if (!walkInto(*context_, options.salvage, failure_, data, length, body,
                  [&](const Vocabulary&, TextOut& writer) { return TreeEmitter(data, writer); }))
        return false;
    text = std::move(body);
    return true;
}

}  // namespace vst
