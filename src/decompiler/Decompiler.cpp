#include "decompiler/Decompiler.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "chunks/ChunkFormat.h"
#include "chunks/LittleEndian.h"
#include "chunks/TBWriteStream.h"
#include "classes/ClassRegistry.h"
#include "classes/IntClass.h"
#include "classes/RawClass.h"
#include "classes/StrClass.h"
#include "compiler/ChunkDictionary.h"
#include "compiler/CompilerContext.h"
#include "compiler/NameCompare.h"
#include "compiler/RawDirective.h"
#include "compiler/SourceCursor.h"
#include "decompiler/ValueExtent.h"
#include "platform/Platform.h"

namespace vst {

namespace {

// Why a file is refused.
const char kSizeBelowSix[] = "chunk size below 6";
const char kPastTheFile[] = "chunk reaches past the end of the file";
const char kPastTheParent[] = "chunk reaches past the end of its parent";
const char kNoNul[] = "string without its NUL";
const char kNoRawClasses[] = "no class of the vocabulary can write these bytes as raw values";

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

// "0x" and the value in lower-case hexadecimal, at least `digits` digits.
void appendHex(std::string& out, std::uint64_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof(text), "0x%0*llx", digits, static_cast<unsigned long long>(value));
    out += text;
}

// One parameter value of a chunk as the decompiler found it.
struct ParamValue {
    const ChunkParam* param = nullptr;
    std::size_t offset = 0;  // in the file
    std::size_t length = 0;
    std::string text;        // what format made of it
    bool formatted = false;
    bool readsBack = false;  // the text parses back to exactly these bytes
};

struct ChunkHeader {
    std::size_t offset = 0;
    std::uint16_t id = 0;
    std::uint32_t size = 0;
};

// The vocabulary seen from the binary side: which definitions can stand for
// a chunk id, and which classes write raw bytes.
class Vocabulary {
public:
    explicit Vocabulary(const CompilerContext& context) : context_(context) {
        const ChunkDictionary& dictionary = *context.dictionary;
        for (const ChunkDef* bucket : dictionary.buckets)
            for (const ChunkDef* def = bucket; def; def = def->next)
                if (canStandAsElement(*def)) byId_[def->id].push_back(def);

        const ChunkDef* raw = dictionary.lookup("!raw", 4);
        const ValueClass* rawClass = context.registry->findClass("raw");
        rawWorks_ = dynamic_cast<const RawDirective*>(raw) &&
                    dynamic_cast<const RawClass*>(unaliased(rawClass));
        u8_ = integerClass(1);
        u16_ = integerClass(2);
        u32_ = integerClass(4);
        for (ListNode* node = context.registry->head; node && !str_; node = node->next) {
            auto* cls = static_cast<ValueClass*>(node);
            if (dynamic_cast<const StrClass*>(unaliased(cls)) && canStandInRaw(cls)) str_ = cls;
        }
    }

    const std::vector<const ChunkDef*>* definitions(std::uint16_t id) const {
        const auto found = byId_.find(id);
        return found == byId_.end() ? nullptr : &found->second;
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
    // it: the name is read whole, is no directive or closing tag, and no
    // later definition of that name shadows it.
    bool canStandAsElement(const ChunkDef& def) const {
        if (!isWritableName(def.name) || def.name[0] == '!') return false;
        return context_.dictionary->lookup(def.name.data(), static_cast<std::uint32_t>(def.name.size())) == &def;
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
        const auto* integer = dynamic_cast<const IntClass*>(unaliased(cls));
        return integer && integer->size == width;
    }

    const CompilerContext& context_;
    std::unordered_map<std::uint16_t, std::vector<const ChunkDef*>> byId_;
    bool rawWorks_ = false;
    const ValueClass* u8_ = nullptr;
    const ValueClass* u16_ = nullptr;
    const ValueClass* u32_ = nullptr;
    ValueClass* str_ = nullptr;
};

// What the walk finds, in file order; the text and the tree are two ways
// of writing it down.
class Emitter {
public:
    virtual ~Emitter() = default;
    // A chunk written as an element; its children follow when it has any.
    virtual bool element(const ChunkHeader& chunk, const ChunkDef& def,
                         const std::vector<ParamValue>& values, bool hasChildren, int depth) = 0;
    virtual void endElement(const ChunkDef& def, int depth) = 0;
    // A chunk whose header and parameters are written as raw values: the
    // values found (of `def`, when one applies) and the bytes [restBegin,
    // restEnd) that nothing explains; children follow when it has any.
    virtual bool rawChunk(const ChunkHeader& chunk, const ChunkDef* def,
                          const std::vector<ParamValue>& values, std::size_t restBegin,
                          std::size_t restEnd, int depth) = 0;
    // Bytes between chunks that are no chunk.
    virtual bool rawBytes(std::size_t begin, std::size_t end, int depth) = 0;
};

// Walks the chunks of a file with an explicit stack (the file sets the
// depth) and hands what it finds to an emitter.
class Walk {
public:
    Walk(const std::uint8_t* data, std::size_t length, const Vocabulary& vocabulary,
         Emitter& emitter, bool salvage, std::size_t maxDepth, DecompileFailure& failure)
        : data_(data), length_(length), vocabulary_(vocabulary), emitter_(emitter),
          salvage_(salvage), maxDepth_(maxDepth), failure_(failure) {
        scratch_ = new TBWriteStream();
        scratch_->AddRef();
        scratch_->setFlags(0);
    }
    ~Walk() { scratch_->Release(); }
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
                if (!emitter_.rawBytes(at, at + remaining, depth)) return fail(at, kNoRawClasses);
                continue;
            }
            ChunkHeader chunk{at, loadU16(data_ + at), loadU32(data_ + at + 2)};
            if (chunk.size < kChunkHeaderSize || chunk.size > remaining) {
                if (!salvage_)
                    return fail(at, chunk.size < kChunkHeaderSize ? kSizeBelowSix
                                    : topLevel                    ? kPastTheFile
                                                                  : kPastTheParent);
                frame.pos = frame.end;
                if (!emitter_.rawBytes(at, at + remaining, depth)) return fail(at, kNoRawClasses);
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
        const ChunkDef* closing;  // the element that the end of this area closes
        int depth;
    };

    enum class Decoded { Ok, Unexplained, NoNul };

    bool oneChunk(const ChunkHeader& chunk, int depth) {
        const std::size_t payload = chunk.offset + kChunkHeaderSize;
        const std::size_t end = chunk.offset + chunk.size;
        // The compiler nests chunks only so deep; deeper ones are kept as
        // raw bytes, which it writes at any depth.
        if (static_cast<std::size_t>(depth) + 1 >= maxDepth_) {
            if (!emitter_.rawChunk(chunk, nullptr, {}, payload, end, depth))
                return fail(chunk.offset, kNoRawClasses);
            return true;
        }

        std::vector<ParamValue> firstValues;
        std::size_t firstAfter = payload;
        Decoded firstResult = Decoded::Unexplained;
        const ChunkDef* firstDef = nullptr;
        std::size_t firstNoNulAt = 0;
        if (const auto* defs = vocabulary_.definitions(chunk.id)) {
            for (const ChunkDef* def : *defs) {
                std::vector<ParamValue> values;
                std::size_t after = payload;
                std::size_t noNulAt = 0;
                const Decoded result = decode(*def, payload, end, values, after, noNulAt);
                if (result == Decoded::Ok && allReadBack(values, payload, after)) {
                    const bool hasChildren = after < end;
                    if (!emitter_.element(chunk, *def, values, hasChildren, depth))
                        return fail(chunk.offset, kNoRawClasses);
                    if (hasChildren) frames_.push_back({after, end, def, depth + 1});
                    return true;
                }
                if (!firstDef) {
                    firstDef = def;
                    firstResult = result;
                    firstValues = std::move(values);
                    firstAfter = after;
                    firstNoNulAt = noNulAt;
                }
            }
        }
        if (firstResult == Decoded::NoNul && !salvage_) return fail(firstNoNulAt, kNoNul);

        // Raw form. Each value that reads back on its own keeps its text.
        for (ParamValue& value : firstValues)
            value.readsBack = value.formatted && readBack({&value}, value.offset, value.length);
        const std::size_t restBegin = firstAfter;
        // The children of a definition begin behind its parameters; among
        // other bytes, where the rest walks as chunks to the last byte.
        const std::size_t restEnd =
            firstResult == Decoded::Ok && firstDef ? restBegin : childrenStart(restBegin, end);
        if (!emitter_.rawChunk(chunk, firstDef, firstValues, restBegin, restEnd, depth))
            return fail(chunk.offset, kNoRawClasses);
        if (restEnd < end) frames_.push_back({restEnd, end, nullptr, depth + 1});
        return true;
    }

    // Measures and formats the definition's parameters from `pos`; `after`
    // ends up behind the last value measured.
    Decoded decode(const ChunkDef& def, std::size_t pos, std::size_t end,
                   std::vector<ParamValue>& values, std::size_t& after, std::size_t& noNulAt) {
        for (const ChunkParam* param = def.firstParam(); param; param = param->next.get()) {
            if (!param->valueClass) return Decoded::Unexplained;
            const Extent extent = measureValue(*param->valueClass, data_ + pos, end - pos);
            if (extent.status == ExtentStatus::Unknown && !param->next &&
                dynamic_cast<const RawClass*>(unaliased(param->valueClass))) {
                // The bytes of a raw value do not record its class: a last
                // raw parameter runs up to the children, and is given as
                // one value of a class that writes exactly those bytes.
                ParamValue value;
                value.param = param;
                value.offset = pos;
                value.length = childrenStart(pos, end) - pos;
                if (!rawValueText(value)) return Decoded::Unexplained;
                after = pos + value.length;
                values.push_back(std::move(value));
                return Decoded::Ok;
            }
            if (extent.status == ExtentStatus::NoNul) {
                noNulAt = pos + extent.problemAt;
                return Decoded::NoNul;
            }
            if (extent.status != ExtentStatus::Ok) return Decoded::Unexplained;
            ParamValue value;
            value.param = param;
            value.offset = pos;
            value.length = extent.length;
            const std::uint8_t* read = data_ + pos;
            const char* text = nullptr;
            if (param->valueClass->format(read, text) && text &&
                read == data_ + pos + extent.length) {
                value.text = text;
                value.formatted = true;
            }
            values.push_back(std::move(value));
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
        if (ValueClass* str = vocabulary_.str(); str && bytes[n - 1] == 0 && !std::memchr(bytes, 0, n - 1)) {
            const std::uint8_t* read = bytes;
            const char* text = nullptr;
            str->format(read, text);
            value.text = std::string("<") + str->name() + ">" + text;
            value.formatted = true;
            if (readBack({&value}, value.offset, n)) return true;
        }
        const ValueClass* integer = n == 1 ? vocabulary_.u8() : n == 2 ? vocabulary_.u16() : n == 4 ? vocabulary_.u32() : nullptr;
        if (!integer) return false;
        value.text = std::string("<") + integer->name() + ">";
        appendHex(value.text, loadLittleEndian(bytes, static_cast<int>(n)), static_cast<int>(2 * n));
        value.formatted = true;
        return readBack({&value}, value.offset, n);
    }

    bool allReadBack(const std::vector<ParamValue>& values, std::size_t begin, std::size_t end) {
        std::vector<const ParamValue*> all;
        for (const ParamValue& value : values) {
            if (!value.formatted) return false;
            all.push_back(&value);
        }
        return readBack(all, begin, end - begin);
    }

    // Parses each value's text with its class, one after another, through
    // the scratch stream: true when every parse takes its whole text and the
    // bytes written are exactly those of the file at [begin, begin + length).
    bool readBack(const std::vector<const ParamValue*>& values, std::size_t begin, std::size_t length) {
        scratch_->start(kRootChunkId);
        bool ok = true;
        for (const ParamValue* value : values) {
            SourceCursor cursor(value->text.c_str());
            if (!value->param->valueClass->parse(cursor, *scratch_) || !cursor.atEnd()) {
                ok = false;
                break;
            }
        }
        std::uint32_t written = 0;
        std::uint8_t* block = scratch_->finish(&written);
        ok = ok && block && written - kChunkHeaderSize == length &&
             std::memcmp(block + kChunkHeaderSize, data_ + begin, length) == 0;
        platform::fixedFree(block);
        return ok;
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

    bool fail(std::size_t offset, const char* message) {
        failure_.offset = offset;
        failure_.message = message;
        return false;
    }

    const std::uint8_t* data_;
    std::size_t length_;
    const Vocabulary& vocabulary_;
    Emitter& emitter_;
    bool salvage_;
    std::size_t maxDepth_;  // the compiler's bound on open chunks
    DecompileFailure& failure_;
    IWriteStream* scratch_;
    std::vector<Frame> frames_;
};

void indent(std::string& out, int depth) { out.append(2 * static_cast<std::size_t>(depth < kMaxIndent ? depth : kMaxIndent), ' '); }


// Writes Vestra text.
class TextEmitter : public Emitter {
public:
    TextEmitter(const std::uint8_t* data, const Vocabulary& vocabulary, std::string& out)
        : data_(data), vocabulary_(vocabulary), out_(out) {}

    bool element(const ChunkHeader&, const ChunkDef& def, const std::vector<ParamValue>& values,
                 bool hasChildren, int depth) override {
        indent(out_, depth);
        out_ += '<';
        out_ += def.name;
        bool previousEmpty = false;
        for (const ParamValue& value : values) {
            out_ += ' ';
            // An empty value lets the class skip the blank that follows it,
            // so the value behind it is given by position.
            if (!previousEmpty && isWritableName(value.param->name)) out_ += value.param->name;
            out_ += '=';
            out_ += value.text;
            previousEmpty = value.text.empty();
        }
        out_ += hasChildren ? ">\n" : "/>\n";
        return true;
    }

    void endElement(const ChunkDef& def, int depth) override {
        indent(out_, depth);
        out_ += "</";
        out_ += def.name;
        out_ += ">\n";
    }

    bool rawChunk(const ChunkHeader& chunk, const ChunkDef*, const std::vector<ParamValue>& values,
                  std::size_t restBegin, std::size_t restEnd, int depth) override {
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
            out_ += std::to_string(chunk.size);
        } else {
            bytes(chunk.offset + 2, chunk.offset + 6);
        }
        for (const ParamValue& value : values) {
            if (value.readsBack && !value.text.empty() && vocabulary_.canStandInRaw(value.param->valueClass)) {
                separate();
                classPrefix(value.param->valueClass);
                out_ += value.text;
            } else {
                bytes(value.offset, value.offset + value.length);
            }
        }
        bytes(restBegin, restEnd);
        out_ += ">\n";
        return true;
    }

    bool rawBytes(std::size_t first, std::size_t last, int depth) override {
        if (!vocabulary_.canWriteRaw()) return false;
        begin(depth);
        bytes(first, last);
        out_ += ">\n";
        return true;
    }

private:
    void begin(int depth) {
        indent(out_, depth);
        out_ += "<!raw";
        depth_ = depth;
        onLine_ = 0;
    }
    // A blank before each value; a long run of values goes on further lines.
    void separate() {
        if (++onLine_ > kValuesPerLine) {
            out_ += '\n';
            indent(out_, depth_);
            out_ += "     ";
            onLine_ = 1;
        }
        out_ += ' ';
    }
    void classPrefix(const ValueClass* cls) {
        out_ += '<';
        out_ += cls->name();
        out_ += '>';
    }
    void integer(const ValueClass* cls, std::uint64_t value, int digits) {
        separate();
        classPrefix(cls);
        appendHex(out_, value, digits);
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
                    out_ += text;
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
    std::string& out_;
    int depth_ = 0;
    int onLine_ = 0;
};

// Writes one line per chunk and per run of other bytes.
class TreeEmitter : public Emitter {
public:
    TreeEmitter(const std::uint8_t* data, std::string& out) : data_(data), out_(out) {}

    bool element(const ChunkHeader& chunk, const ChunkDef& def, const std::vector<ParamValue>& values,
                 bool, int depth) override {
        header(chunk, depth);
        out_ += ' ';
        out_ += def.name;
        params(values);
        out_ += '\n';
        return true;
    }
    void endElement(const ChunkDef&, int) override {}
    bool rawChunk(const ChunkHeader& chunk, const ChunkDef* def, const std::vector<ParamValue>& values,
                  std::size_t restBegin, std::size_t restEnd, int depth) override {
        header(chunk, depth);
        if (def) {
            out_ += ' ';
            out_ += def->name;
            params(values);
            out_ += " (written as raw values)";
        }
        if (restEnd > restBegin) {
            out_ += ' ';
            dataBytes(restBegin, restEnd);
        }
        out_ += '\n';
        return true;
    }
    bool rawBytes(std::size_t begin, std::size_t end, int depth) override {
        indent(out_, depth);
        out_ += '@';
        out_ += std::to_string(begin);
        out_ += ' ';
        dataBytes(begin, end);
        out_ += '\n';
        return true;
    }

private:
    void header(const ChunkHeader& chunk, int depth) {
        indent(out_, depth);
        out_ += '@';
        out_ += std::to_string(chunk.offset);
        out_ += " id ";
        appendHex(out_, chunk.id, 4);
        out_ += " size ";
        out_ += std::to_string(chunk.size);
    }
    void params(const std::vector<ParamValue>& values) {
        for (const ParamValue& value : values) {
            out_ += ' ';
            out_ += value.param->name;
            out_ += '=';
            if (!value.formatted) {
                out_ += '?';
                continue;
            }
            // One line per chunk: a line end inside a value is shown, not written.
            for (char c : value.text) {
                if (c == '\n') out_ += "\\n";
                else if (c == '\r') out_ += "\\r";
                else out_ += c;
            }
        }
    }
    // The count, and the first bytes in hexadecimal.
    void dataBytes(std::size_t begin, std::size_t end) {
        constexpr std::size_t kShown = 16;
        out_ += std::to_string(end - begin);
        out_ += end - begin == 1 ? " byte:" : " bytes:";
        char hex[4];
        for (std::size_t i = begin; i < end && i < begin + kShown; ++i) {
            std::snprintf(hex, sizeof(hex), " %02x", data_[i]);
            out_ += hex;
        }
        if (end - begin > kShown) out_ += " ...";
    }

    const std::uint8_t* data_;
    std::string& out_;
};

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
    const std::uint8_t* out = nullptr;
    std::uint32_t outLength = 0;
    return context_->compile(head_.c_str(), head_.size(), &out, &outLength) != 0;
}

bool Decompiler::decompile(const std::uint8_t* data, std::size_t length, std::string& text) {
    if (!context_ && !loadVocabulary()) return false;
    const Vocabulary vocabulary(*context_);
    std::string body;
    TextEmitter emitter(data, vocabulary, body);
    Walk walk(data, length, vocabulary, emitter, options.salvage, context_->maxChunkDepth, failure_);
    if (!walk.run()) return false;
    text = head_;
    text += body;
    return true;
}

bool Decompiler::tree(const std::uint8_t* data, std::size_t length, std::string& text) {
    if (!context_ && !loadVocabulary()) return false;
    const Vocabulary vocabulary(*context_);
    std::string body;
    TreeEmitter emitter(data, body);
    Walk walk(data, length, vocabulary, emitter, options.salvage, context_->maxChunkDepth, failure_);
    if (!walk.run()) return false;
    text = std::move(body);
    return true;
}

}  // namespace vst
