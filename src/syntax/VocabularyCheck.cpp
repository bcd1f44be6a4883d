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
// (ASCII case folded) that refers to the names where they lie (in the
// checked bytes, or kept by the vocabulary). A slot is 8 bytes (part of the
// hash and the entry), and the table only grows, so a name costs a hash and
// a probe and nothing is allocated for it.
//
// Names are taken in (push) and placed in runs (place). A table of a
// million names is far larger than the caches and the address translation
// buffers, and placing names in the order taken waited on memory for each
// one; a run is placed one part of the table after the other (its names
// sorted by the upper bits of their slots first), and as names alike have
// the same slot, each part keeps them in the order taken, so the first of
// each name is still the one found. The names met again are then told in
// the order taken.
class NameIndex {
public:
    struct Entry {
        const char* name;
        std::uint64_t hash;
        std::uint32_t length;
        std::int32_t offset;
    };

    // A new owner; names taken in and not placed are dropped.
    void reset(const void* owner) {
        owner_ = owner;
        if (used_.size() * 8 >= slots_.size()) std::fill(slots_.begin(), slots_.end(), 0);
        else
            for (std::uint32_t at : used_) slots_[at] = 0;
        used_.clear();
        entries_.clear();
        placed_ = 0;
    }
    const void* owner() const { return owner_; }

    // Takes the name in, for the next place(); it must stay where it is
    // until the next reset. Hashed now, while it is at hand.
    void push(const char* name, std::size_t length, std::int64_t offset) {
        entries_.push_back(Entry{name, hashOf(name, length), static_cast<std::uint32_t>(length),
                                 static_cast<std::int32_t>(offset)});
    }

    // Places the names taken in since the last place; for each one named
    // like an earlier one of the owner, in the order taken, met(it, the
    // first of that name) is called.
    template <class Met>
    void place(Met&& met) {
        const std::size_t first = placed_;
        const std::size_t count = entries_.size();
        if (first == count) return;
        makeRoom(used_.size() + (count - first));
        const std::size_t mask = slots_.size() - 1;
        // The run in the order of the parts of the table its slots lie in, as
        // many parts as the run fills: a short run is placed in the order
        // taken, so that placing a run costs what its names cost, however
        // large the table.
        std::size_t parts = 1;
        while (parts * 2 * kPartSlots <= slots_.size() && parts * 2 * kNamesPerPart <= count - first) parts *= 2;
        unsigned shift = 0;
        while ((parts << shift) < slots_.size()) ++shift;
        starts_.assign(parts + 1, 0);
        for (std::size_t i = first; i < count; ++i)
            ++starts_[((static_cast<std::size_t>(entries_[i].hash) & mask) >> shift) + 1];
        for (std::size_t part = 0; part < parts; ++part) starts_[part + 1] += starts_[part];
        order_.resize(count - first);
        for (std::size_t i = first; i < count; ++i) {
            const std::uint64_t hash = entries_[i].hash;
            const auto at = static_cast<std::uint32_t>(hash & mask);
            order_[starts_[at >> shift]++] =
                Placing{at, static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(i)};
        }
        again_.clear();
        constexpr std::size_t kAhead = 16;
        for (std::size_t j = 0; j < order_.size(); ++j) {
            if (j + kAhead < order_.size()) prefetch(&slots_[order_[j + kAhead].at]);
            const Placing& name = order_[j];
            const std::uint64_t tag = std::uint64_t{name.tag} << 32;
            for (std::size_t at = name.at;; at = (at + 1) & mask) {
                const std::uint64_t slot = slots_[at];
                if (slot == 0) {
                    slots_[at] = tag | (std::uint64_t{name.entry} + 1);
                    used_.push_back(static_cast<std::uint32_t>(at));
                    break;
                }
                if ((slot & kTagMask) != tag) continue;
                const Entry& earlier = entries_[(slot & ~kTagMask) - 1];
                const Entry& entry = entries_[name.entry];
                if (sameName(earlier.name, earlier.length, entry.name, entry.length)) {
                    again_.emplace_back(name.entry, static_cast<std::uint32_t>((slot & ~kTagMask) - 1));
                    break;
                }
            }
        }
        placed_ = count;
        std::sort(again_.begin(), again_.end());
        for (const auto& pair : again_) met(entries_[pair.first], entries_[pair.second]);
    }

private:
    static constexpr std::uint64_t kTagMask = ~std::uint64_t{0xFFFFFFFF};
    // Slots in a part of the table (64 KB), and the names of a run that make
    // a part worth placing on its own.
    static constexpr std::size_t kPartSlots = 8192;
    static constexpr std::size_t kNamesPerPart = 64;

    static void prefetch(const void* at) {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(at);
#else
        (void)at;
#endif
    }

    // FNV-1a over the folded name, its bits mixed so that the low ones that
    // pick the slot and the high ones kept in it depend on every character.
    static std::uint64_t hashOf(const char* name, std::size_t length) {
        std::uint64_t hash = 14695981039346656037ull;
        for (std::size_t i = 0; i < length; ++i) hash = (hash ^ upperAscii(name[i])) * 1099511628211ull;
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdull;
        hash ^= hash >> 33;
        return hash;
    }

    // Slots for `names` at most half full: when there are too few, more,
    // with the names in the table placed again.
    void makeRoom(std::size_t names) {
        std::size_t size = std::max<std::size_t>(slots_.size(), 64);
        while ((names + 1) * 2 > size) size *= 2;
        if (size == slots_.size()) return;
        std::vector<std::uint64_t> old(size, 0);
        old.swap(slots_);
        const std::size_t mask = size - 1;
        for (std::uint32_t& at : used_) {
            const std::uint64_t value = old[at];
            std::size_t to = static_cast<std::size_t>(entries_[(value & ~kTagMask) - 1].hash) & mask;
            while (slots_[to] != 0) to = (to + 1) & mask;
            slots_[to] = value;
            at = static_cast<std::uint32_t>(to);
        }
    }

    // A name of the run being placed: its slot, the upper half of its hash
    // and its entry.
    struct Placing {
        std::uint32_t at;
        std::uint32_t tag;
        std::uint32_t entry;
    };

    const void* owner_ = nullptr;
    std::vector<Entry> entries_;  // those placed, then those taken in since
    std::size_t placed_ = 0;
    std::vector<std::uint64_t> slots_;  // (hash's upper half) << 32 | entry + 1; 0: free
    std::vector<std::uint32_t> used_;   // the slots taken
    // For a run: where each part begins in it, its names by part, and
    // (name, first of its name) for the names met again.
    std::vector<std::size_t> starts_;
    std::vector<Placing> order_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> again_;
};

class Checker : public LoadReporter, public LoadObserver {
public:
    Checker(const std::uint8_t* data, std::int32_t length, std::string shownName)
        : data_(data), length_(length), shownName_(std::move(shownName)) {}

    std::vector<VocabularyFinding> take() {
        settle();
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
        settle();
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
        settle();
        const std::int64_t at = chunk - data_;
        params_.reset(&def, def.name.c_str());
        if (def.id == kRootId)
            add(finding(at, vocabularyCode(VocabularySlip::ReservedId), " invalid syntax module: reserved chunk id",
                        "chunk '" + def.name + "' has the id 0xFFFF of the root chunk: every reader walks a chunk "
                        "of that id as a plain container of chunks, so its parameters are read as chunks"));
        names_.push(def.name.data(), def.name.size(), at);
        names_.place([&](const NameIndex::Entry&, const NameIndex::Entry& earlier) {
            add(finding(at, vocabularyCode(VocabularySlip::DuplicateName), " invalid syntax module: duplicate chunk name",
                        "chunk '" + def.name + "' is defined again (id " + hexId(def.id) +
                            "): this definition shadows the earlier one for every text that loads the module",
                        earlier.offset, "the earlier definition of '" + std::string(earlier.name, earlier.length) + "'"));
        });
        const auto id = ids_.emplace(def.id, std::make_pair(at, &def.name));
        if (!id.second && !sameName(id.first->second.second->c_str(), def.name.c_str())) {
            const std::string& other = *id.first->second.second;
            add(finding(at, vocabularyCode(VocabularySlip::DuplicateId), " invalid syntax module: duplicate chunk id",
                        "chunk '" + def.name + "' has the id " + hexId(def.id) + " of '" + other +
                            "': a reader cannot tell the two apart",
                        id.first->second.first, "'" + other + "' is defined with that id here"));
        }
    }

    void paramAdded(const std::uint8_t* chunk, const ChunkDef& def, const char* name) override {
        if (inside(chunk)) takeName(params_, members_, &def, def.name.c_str(), chunk, name);
    }

    void memberAdded(const std::uint8_t* chunk, const StructClass& structure, const char* name) override {
        if (inside(chunk)) takeName(members_, params_, &structure, structure.name(), chunk, name);
    }

    void classAdded(const std::uint8_t* chunk, const ValueClass&) override {
        if (inside(chunk)) settle();
    }

    void enumeratorAdded(const std::uint8_t* chunk, const EnumClass& enumeration, const char* name,
                         std::int32_t value) override {
        if (!inside(chunk)) return;
        settle();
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

    // The parameters of a definition or the members of a structure (`what`)
    // by owner, which `kind` and its name name.
    struct OwnerNames {
        OwnerNames(const char* kind, const char* what) : kind(kind), what(what) {}
        void reset(const void* owner, const char* name) {
            index.reset(owner);
            ownerName = name;
        }
        NameIndex index;
        const char* kind;
        const char* what;
        std::string ownerName;
    };

    // The name of a parameter or member of `owner` (named `ownerName`) taken
    // in, after the names waiting in `other` are placed.
    void takeName(OwnerNames& names, OwnerNames& other, const void* owner, const char* ownerName,
                  const std::uint8_t* chunk, const char* name) {
        place(other);
        if (names.index.owner() != owner) {
            place(names);
            names.reset(owner, ownerName);
        }
        names.index.push(name, std::strlen(name), chunk - data_);
    }

    // The names taken in and not yet placed, placed now: each one named like
    // an earlier one of its owner is a finding; its texts are made only then.
    void place(OwnerNames& names) {
        names.index.place([&](const NameIndex::Entry& later, const NameIndex::Entry& earlier) {
            if (suppressed_) return;
            const std::string name(later.name, later.length);
            add(finding(later.offset, vocabularyCode(VocabularySlip::DuplicateParam), " invalid syntax module: duplicate parameter",
                        names.kind + names.ownerName + "' has a second " + names.what + " named '" + name +
                            "': a text can tell the two apart only by their order",
                        earlier.offset, std::string("the first ") + names.what + " named '" + name + "'"));
        });
    }
    // Every name taken in is placed before anything else is found, so that
    // the findings are made in the order in which the load meets their
    // chunks (at most one of the two has names waiting).
    void settle() {
        place(params_);
        place(members_);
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
    // The names of the parameters of the definition being read and of the
    // members of the structure being read.
    OwnerNames params_{"chunk '", "parameter"};
    OwnerNames members_{"structure '", "member"};
    EnumeratorIndex enumerators_;
};

}  // namespace

const char* vocabularyCode(VocabularySlip slip) {
    static const char* const kCodes[] = {"VST-W0101", "VST-W0102", "VST-W0103", "VST-W0104",
                                         "VST-W0105", "VST-W0106", "VST-W0107", "VST-W0108",
                                         "VST-W0109", "VST-W0110", "VST-W0111", "VST-W0112"};
    return kCodes[static_cast<unsigned>(slip) - static_cast<unsigned>(VocabularySlip::UnknownClass)];
}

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
    // The vocabulary is dropped after the walk, and nothing in the walk reads
    // a definition's parameters: they are observed, not built.
    loader.setBuildParameters(false);
    (void)loader.loadModule(name, where, data, length, checker);
    return checker.take();
}

}  // namespace vst
