// The vocabulary check: the module loader walks the compiled vocabulary into
// a vocabulary of its own (the built-in one, as a text that loads it would
// start from), with the search order for includes that a loading text
// would use; what it reports, and what it creates from the checked bytes,
// become findings.
#include "syntax/VocabularyCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include "chunks/ChunkFormat.h"
#include "chunks/LittleEndian.h"
#include "classes/EnumClass.h"
#include "classes/StructClass.h"
#include "syntax/ModuleSearch.h"
#include "syntax/SyntaxModuleLoader.h"
#include "text/NameCompare.h"
#include "vocabulary/ChunkDef.h"
#include "vocabulary/ModuleChunks.h"
#include "vocabulary/VocabularyLayer.h"

namespace vst {

namespace {

constexpr std::uint16_t kRootId = 0xFFFF;

std::string hexId(std::uint16_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(id));
    return text;
}

std::string quoted(const std::string& name) { return "'" + name + "'"; }

// The finding that a problem of loading (by the loader's code) makes.
const char* codeOfLoadProblem(const Diagnostic& problem) {
    auto is = [&problem](LoaderMsg msg) {
        return problem.code && std::strcmp(problem.code, loaderMessage(msg).code) == 0;
    };
    if (is(LoaderMsg::UnknownClass)) return vocabularyCode(VocabularySlip::UnknownClass);
    if (is(LoaderMsg::CantOpen)) return vocabularyCode(VocabularySlip::IncludeMissing);
    if (is(LoaderMsg::UnexpectedSubchunks) || is(LoaderMsg::NoChunkName) || is(LoaderMsg::EnumeratorWithoutEnum) ||
        is(LoaderMsg::MemberWithoutStruct))
        return vocabularyCode(VocabularySlip::OutsideParent);
    return vocabularyCode(VocabularySlip::WouldNotLoad);
}

// One enumeration's enumerators so far: a trie of their names (ASCII case
// folded) whose nodes know the first enumerator that ends there, so that the
// enumerators whose names begin a new one are found in one pass over its
// name; and the first enumerator of each value.
class EnumeratorIndex {
public:
    struct Entry {
        std::string name;
        std::int32_t value;
        std::int64_t offset;
    };
    // What a new enumerator meets among the earlier ones: the first of the
    // same name, the first whose name begins it (the one a text of its name
    // is read as), the first of the same value; -1: none.
    struct Met {
        std::int64_t sameName = -1;
        std::int64_t prefix = -1;
        std::int64_t sameValue = -1;
    };

    void reset(const EnumClass* enumeration) {
        of_ = enumeration;
        entries_.clear();
        nodes_.assign(1, -1);
        edges_.clear();
        values_.clear();
    }
    const EnumClass* of() const { return of_; }
    const Entry& entry(std::int64_t index) const { return entries_[static_cast<std::size_t>(index)]; }

    // Adds the enumerator and says what it met.
    Met add(const char* name, std::int32_t value, std::int64_t offset) {
        Met met;
        const auto index = static_cast<std::int64_t>(entries_.size());
        std::uint32_t node = 0;
        const std::size_t length = std::strlen(name);
        for (std::size_t i = 0;; ++i) {
            const std::int64_t first = nodes_[node];
            if (first >= 0) {
                if (i == length) met.sameName = first;
                else if (met.prefix < 0 || first < met.prefix) met.prefix = first;
            }
            if (i == length) break;
            const std::uint64_t key = (std::uint64_t{node} << 8) | upperAscii(name[i]);
            auto edge = edges_.find(key);
            if (edge == edges_.end()) {
                edge = edges_.emplace(key, static_cast<std::uint32_t>(nodes_.size())).first;
                nodes_.push_back(-1);
            }
            node = edge->second;
        }
        if (nodes_[node] < 0) nodes_[node] = index;
        const auto value_ = values_.emplace(value, index);
        if (!value_.second) met.sameValue = value_.first->second;
        entries_.push_back(Entry{name, value, offset});
        return met;
    }

private:
    const EnumClass* of_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<std::int64_t> nodes_;  // per trie node: the first enumerator ending there
    std::unordered_map<std::uint64_t, std::uint32_t> edges_;  // (node, character) -> node
    std::unordered_map<std::int32_t, std::int64_t> values_;
};

// Names given once per owner (parameters of one definition, members of one
// structure; the chunk names of the module, of no owner): the first of each
// name and its offset, in an open-addressing table of the owner's names
// (ASCII case folded) that refers to the names where the vocabulary keeps
// them. A slot is 8 bytes (part of the hash and the entry), a new owner
// empties only the slots its predecessor used, and the table only grows, so
// a name costs a hash and a probe and nothing is allocated for it.
class NameIndex {
public:
    struct Entry {
        const std::string* name;
        std::int64_t offset;
        std::size_t slot;
    };

    // A new owner, of about `expected` names: room for them is made at once,
    // so that the table does not grow (and place its names again) on the way.
    void reset(const void* owner, std::size_t expected = 0) {
        owner_ = owner;
        for (const Entry& entry : entries_) slots_[entry.slot] = 0;
        entries_.clear();
        if ((expected + 1) * 2 > slots_.size()) {
            std::size_t size = std::max<std::size_t>(slots_.size(), 64);
            while ((expected + 1) * 2 > size) size *= 2;
            slots_.assign(size, 0);
        }
    }
    const void* owner() const { return owner_; }
    // The earlier one of the name; none when it is the first. The name must
    // stay where it is until the next reset.
    const Entry* add(const std::string& name, std::int64_t offset) {
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        const std::uint64_t hash = hashOf(name);
        const std::uint64_t tag = hash & ~std::uint64_t{0xFFFFFFFF};
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0) {
                entries_.push_back(Entry{&name, offset, i});
                slots_[i] = tag | entries_.size();
                return nullptr;
            }
            if ((slot & ~std::uint64_t{0xFFFFFFFF}) != tag) continue;
            const Entry& entry = entries_[(slot & 0xFFFFFFFF) - 1];
            if (sameName(*entry.name, name.data(), name.size())) return &entry;
        }
    }

private:
    // FNV-1a over the folded name, its bits mixed so that the low ones that
    // pick the slot and the high ones kept in it depend on every character.
    static std::uint64_t hashOf(const std::string& name) {
        std::uint64_t hash = 14695981039346656037ull;
        for (char ch : name) hash = (hash ^ upperAscii(ch)) * 1099511628211ull;
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdull;
        hash ^= hash >> 33;
        return hash;
    }

    // Twice the slots, the owner's names placed again.
    void grow() {
        std::vector<std::uint64_t> old(slots_.empty() ? 64 : slots_.size() * 2, 0);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (Entry& entry : entries_) {
            const std::uint64_t hash = hashOf(*entry.name);
            std::size_t i = static_cast<std::size_t>(hash) & mask;
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = old[entry.slot];
            entry.slot = i;
        }
    }

    const void* owner_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<std::uint64_t> slots_;  // (hash's upper half) << 32 | entry + 1; 0: free
};

class Checker : public LoadReporter, public LoadObserver {
public:
    Checker(const std::uint8_t* data, std::int32_t length, std::string shownName)
        : data_(data), length_(length), shownName_(std::move(shownName)) {}

    std::vector<VocabularyFinding> take() {
        // In the order of their chunks; those of no chunk (the report that
        // the rest is suppressed) last.
        auto key = [](const VocabularyFinding& f) {
            return f.offset < 0 ? std::numeric_limits<std::int64_t>::max() : f.offset;
        };
        std::stable_sort(findings_.begin(), findings_.end(),
                         [&key](const VocabularyFinding& a, const VocabularyFinding& b) { return key(a) < key(b); });
        return std::move(findings_);
    }

    void loadProblem(const std::string& line, Diagnostic diagnostic) override {
        VocabularyFinding finding;
        finding.line = line;
        finding.offset = topOffset(diagnostic);
        finding.code = codeOfLoadProblem(diagnostic);
        // The places in the checked bytes are the caller's to show, as the
        // elements that wrote them; places in included modules stay.
        std::vector<DiagnosticNote> notes;
        for (DiagnosticNote& note : diagnostic.notes)
            if (note.place.file != shownName_ || note.place.offset < 0) notes.push_back(std::move(note));
        if (diagnostic.place.file != shownName_ && diagnostic.place.offset >= 0) {
            DiagnosticNote inside;
            inside.place = diagnostic.place;
            inside.message = "where it lies, in a module that this CINCLUDE leads to";
            notes.push_back(std::move(inside));
        }
        diagnostic.notes = std::move(notes);
        diagnostic.place = SourcePlace{};
        diagnostic.notes.push_back(note("a text that loads the compiled module fails with this error"));
        finding.diagnostic = std::move(diagnostic);
        add(std::move(finding));
    }

    void definitionAdded(const std::uint8_t* chunk, const ChunkDef& def) override {
        if (!inside(chunk)) return;
        const std::int64_t at = chunk - data_;
        params_.reset(&def, paramsOf(chunk, def));
        if (def.id == kRootId)
            add(finding(at, vocabularyCode(VocabularySlip::ReservedId), " invalid syntax module: reserved chunk id",
                        "chunk '" + def.name + "' has the id 0xFFFF of the root chunk: every reader walks a chunk "
                        "of that id as a plain container of chunks, so its parameters are read as chunks"));
        if (const NameIndex::Entry* earlier = names_.add(def.name, at))
            add(finding(at, vocabularyCode(VocabularySlip::DuplicateName), " invalid syntax module: duplicate chunk name",
                        "chunk '" + def.name + "' is defined again (id " + hexId(def.id) +
                            "): this definition shadows the earlier one for every text that loads the module",
                        earlier->offset, "the earlier definition of '" + *earlier->name + "'"));
        const auto id = ids_.emplace(def.id, std::make_pair(at, &def.name));
        if (!id.second && !sameName(id.first->second.second->c_str(), def.name.c_str())) {
            const std::string& other = *id.first->second.second;
            add(finding(at, vocabularyCode(VocabularySlip::DuplicateId), " invalid syntax module: duplicate chunk id",
                        "chunk '" + def.name + "' has the id " + hexId(def.id) + " of '" + other +
                            "': a reader cannot tell the two apart",
                        id.first->second.first, "'" + other + "' is defined with that id here"));
        }
    }

    void paramAdded(const std::uint8_t* chunk, const ChunkDef& def, const ChunkParam& param) override {
        if (inside(chunk)) nameOnce(params_, &def, chunk, param.name, "chunk '", def.name.c_str(), "parameter");
    }

    void memberAdded(const std::uint8_t* chunk, const StructClass& structure, const ChunkParam& member) override {
        if (inside(chunk)) nameOnce(members_, &structure, chunk, member.name, "structure '", structure.name(), "member");
    }

    void classAdded(const std::uint8_t*, const ValueClass&) override {}

    void enumeratorAdded(const std::uint8_t* chunk, const EnumClass& enumeration, const char* name,
                         std::int32_t value) override {
        if (!inside(chunk)) return;
        if (enumerators_.of() != &enumeration) enumerators_.reset(&enumeration);
        const std::int64_t at = chunk - data_;
        const EnumeratorIndex::Met met = enumerators_.add(name, value, at);
        const std::string self = quoted(name) + " (" + std::to_string(value) + ")";
        const std::string of = std::string(" of ") + enumeration.name();
        if (met.sameName >= 0) {
            const EnumeratorIndex::Entry& first = enumerators_.entry(met.sameName);
            add(finding(at, vocabularyCode(VocabularySlip::DuplicateEnumName), " invalid syntax module: duplicate enumerator name",
                        "enumerator " + self + of + " is named like an earlier one: its name is always read as the "
                        "earlier " + quoted(first.name) + " (" + std::to_string(first.value) + ")",
                        first.offset, "the earlier enumerator " + quoted(first.name)));
            return;
        }
        if (met.prefix >= 0) {
            const EnumeratorIndex::Entry& first = enumerators_.entry(met.prefix);
            if (first.value != value)
                add(finding(at, vocabularyCode(VocabularySlip::ShadowedEnumerator), " invalid syntax module: shadowed enumerator",
                            "enumerator " + self + of + " can never be written by name: the earlier " +
                                quoted(first.name) + " (" + std::to_string(first.value) +
                                ") begins it, and a value is read as the first enumerator that begins it",
                            first.offset, "the earlier enumerator " + quoted(first.name)));
        }
        if (met.sameValue >= 0) {
            const EnumeratorIndex::Entry& first = enumerators_.entry(met.sameValue);
            add(finding(at, vocabularyCode(VocabularySlip::DuplicateEnumValue), " invalid syntax module: duplicate enumerator value",
                        "enumerator " + self + of + " has the value of the earlier " + quoted(first.name) +
                            ": a value of " + std::to_string(value) + " is always decompiled as " +
                            quoted(first.name),
                        first.offset, "the earlier enumerator " + quoted(first.name)));
        }
    }

private:
    static DiagnosticNote note(std::string message) {
        DiagnosticNote n;
        n.message = std::move(message);
        return n;
    }

    static VocabularyFinding finding(std::int64_t at, const char* code, const char* line, std::string message,
                                     std::int64_t earlier = -1, std::string earlierNote = std::string()) {
        VocabularyFinding f;
        f.offset = at;
        f.earlier = earlier;
        f.earlierNote = std::move(earlierNote);
        f.line = line;
        f.diagnostic.severity = Severity::Warning;
        f.code = code;
        f.diagnostic.message = std::move(message);
        return f;
    }

    // A parameter or member (`what`) of `owner` (`ownerKind` and its name)
    // named like an earlier one of it; the texts are made only for a finding.
    void nameOnce(NameIndex& names, const void* owner, const std::uint8_t* chunk, const std::string& name,
                  const char* ownerKind, const char* ownerName, const char* what) {
        if (names.owner() != owner) names.reset(owner);
        const std::int64_t at = chunk - data_;
        const NameIndex::Entry* earlier = names.add(name, at);
        if (earlier)
            add(finding(at, vocabularyCode(VocabularySlip::DuplicateParam), " invalid syntax module: duplicate parameter",
                        ownerKind + std::string(ownerName) + "' has a second " + what + " named '" + name +
                            "': a text can tell the two apart only by their order",
                        earlier->offset, std::string("the first ") + what + " named '" + name + "'"));
    }

    // How many CPARAM chunks the CHUNK_SYNTAX at `chunk` (inside the checked
    // bytes, its id and name read by the loader) holds, counted as the
    // loader will walk them: until a chunk that does not fit.
    std::size_t paramsOf(const std::uint8_t* chunk, const ChunkDef& def) const {
        const std::uint8_t* end = chunk + std::min<std::int64_t>(loadU32(chunk + 2), data_ + length_ - chunk);
        std::size_t count = 0;
        for (const std::uint8_t* p = chunk + kChunkHeaderSize + 2 + def.name.size() + 1;
             end - p >= static_cast<std::ptrdiff_t>(kChunkHeaderSize);) {
            const std::uint32_t size = loadU32(p + 2);
            if (size < kChunkHeaderSize || size > static_cast<std::uint64_t>(end - p)) break;
            if (loadU16(p) == kModuleParam) ++count;
            p += size;
        }
        return count;
    }

    bool inside(const std::uint8_t* chunk) const { return chunk >= data_ && chunk < data_ + length_; }

    // The offset in the checked bytes that a load problem concerns: its own
    // place when it lies there, else that of the include (the last note in
    // the checked bytes) that led to the module where it lies.
    std::int64_t topOffset(const Diagnostic& diagnostic) const {
        if (diagnostic.place.file == shownName_ && diagnostic.place.offset >= 0) return diagnostic.place.offset;
        std::int64_t offset = -1;
        for (const DiagnosticNote& n : diagnostic.notes)
            if (n.place.file == shownName_ && n.place.offset >= 0) offset = n.place.offset;
        return offset;
    }

    void add(VocabularyFinding finding) {
        if (findings_.size() < kMaxVocabularyFindings) {
            findings_.push_back(std::move(finding));
            return;
        }
        if (suppressed_) return;
        suppressed_ = true;
        VocabularyFinding last = Checker::finding(
            -1, vocabularyCode(VocabularySlip::WouldNotLoad), " invalid syntax module: too many problems, further reports suppressed",
            std::to_string(kMaxVocabularyFindings) + " problems in this vocabulary; further ones are not reported");
        findings_.push_back(std::move(last));
    }

    const std::uint8_t* data_;
    std::int32_t length_;
    std::string shownName_;
    std::vector<VocabularyFinding> findings_;
    bool suppressed_ = false;
    // The module's chunk names, and the first definition of each id; the
    // names are those of the definitions, which the vocabulary keeps.
    NameIndex names_;
    std::unordered_map<std::uint16_t, std::pair<std::int64_t, const std::string*>> ids_;
    NameIndex params_;
    NameIndex members_;
    EnumeratorIndex enumerators_;
};

}  // namespace

const char* vocabularyCode(VocabularySlip slip) {
    static const char* const kCodes[] = {"VST-W0101", "VST-W0102", "VST-W0103", "VST-W0104",
                                         "VST-W0105", "VST-W0106", "VST-W0107", "VST-W0108",
                                         "VST-W0109", "VST-W0110", "VST-W0111", "VST-W0112"};
    return kCodes[static_cast<unsigned>(slip) - static_cast<unsigned>(VocabularySlip::UnknownClass)];
}

bool isModuleChunkId(std::uint16_t id) { return id >= kFirstModuleChunk && id <= kLastModuleChunk; }

std::vector<VocabularyFinding> checkVocabulary(const std::uint8_t* data, std::int32_t length,
                                               const VocabularyCheckSettings& settings) {
    // The loader names the checked bytes by their path, else by their name;
    // an empty name would be taken for no file at all.
    ModuleLocation where;
    where.path = settings.modulePath;
    if (!where.path.empty()) where.identity = platform::fileIdentity(where.path.c_str());
    const std::string name = settings.moduleName.empty() ? std::string("<vocabulary>") : settings.moduleName;
    Checker checker(data, length, where.path.empty() ? name : where.path);

    VocabularyLayer vocabulary;
    vocabulary.addBuiltIns();
    SyntaxModuleLoader loader(vocabulary, settings.searchDirs);
    loader.setSearchCurrentDirectory(settings.searchCurrentDirectory);
    loader.setObserver(&checker);
    (void)loader.loadModule(name, where, data, length, checker);
    return checker.take();
}

}  // namespace vst
