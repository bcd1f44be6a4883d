// Plans how the decompiler reads each definition of the vocabulary.
#include "decompiler/ReadingPlan.h"

#include <algorithm>
#include <unordered_set>

#include "classes/AliasClass.h"
#include "classes/ChunkParam.h"
#include "classes/ClassRegistry.h"
#include "vocabulary/ChunkDef.h"
#include "vocabulary/ChunkDictionary.h"
#include "compiler/RawDirective.h"
#include "text/NameCompare.h"
#include "text/SourceCursor.h"

namespace vst::decompiling {

namespace {

// Structures and arrays nested deeper than this are read back by parsing.
constexpr int kMaxNesting = 64;

// The parser finds the definition under its name and opens a chunk for it:
// the name is read whole and is no directive or closing tag (and no newer
// definition of that name shadows it, which the caller tells).
bool canStandAsElement(const ChunkDef& def) { return isWritableName(def.name) && def.name[0] != '!'; }

bool isInteger(const ValueClass* cls, int width) {
    const ValueLayout layout = unaliased(cls)->layout();
    return layout.kind == ValueLayout::Kind::Fixed && layout.integer &&
           layout.width == static_cast<std::uint32_t>(width);
}

bool isString(const ValueClass* cls) { return unaliased(cls)->layout().kind == ValueLayout::Kind::String; }

}  // namespace

bool isWritableName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (isDelimiter(c)) return false;
    return true;
}

ReadingPlan::ReadingPlan(const ChunkDictionary& dictionary, const ClassRegistry& registry) : registry_(registry) {
    planDefinitions(dictionary);
    index();
    findRawClasses(dictionary);
}

// The definitions in the order of the dictionary's chains, newest first in
// each, then grouped by id; a definition that a newer one of the same name
// shadows cannot stand as an element.
void ReadingPlan::planDefinitions(const ChunkDictionary& dictionary) {
    std::vector<const ChunkDef*> standing;
    std::unordered_set<std::string> names;
    dictionary.forEachDefinition([&](const ChunkDef& def) {
        std::string folded = def.name;
        for (char& c : folded) c = static_cast<char>(upperAscii(c));
        if (names.insert(std::move(folded)).second && canStandAsElement(def)) standing.push_back(&def);
    });
    std::stable_sort(standing.begin(), standing.end(),
                     [](const ChunkDef* a, const ChunkDef* b) { return a->id < b->id; });
    plans_.reserve(standing.size());
    for (const ChunkDef* def : standing) plans_.push_back(plan(*def));
}

void ReadingPlan::findRawClasses(const ChunkDictionary& dictionary) {
    const ChunkDef* raw = dictionary.lookup("!raw", 4);
    const ValueClass* rawClass = registry_.findClass("raw");
    rawWorks_ = dynamic_cast<const RawDirective*>(raw) && rawClass &&
                unaliased(rawClass)->layout().kind == ValueLayout::Kind::Raw;
    u8_ = integerClass(1);
    u16_ = integerClass(2);
    u32_ = integerClass(4);
    registry_.forEachClass([&](ValueClass* cls) {
        if (isString(cls) && canStandInRaw(cls)) str_ = cls;
        return !str_;
    });
}

DefRange ReadingPlan::definitions(std::uint16_t id) const {
    for (std::size_t slot = slotOf(id);; slot = (slot + 1) & (slots_.size() - 1)) {
        const Slot& s = slots_[slot];
        if (s.count == 0) return {};
        if (s.id == id) return {&plans_[s.first], &plans_[s.first] + s.count};
    }
}

bool ReadingPlan::canStandInRaw(const ValueClass* cls) const {
    const char* name = cls->name();
    if (!name || !isWritableName(name) || sameName(name, "void")) return false;
    return registry_.findClass(name) == cls;
}

DefPlan ReadingPlan::plan(const ChunkDef& def) {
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
            p.readBack = readBackInfo(param->valueClass, 0).kind;
            p.marks = marksOf(param->valueClass, 0);
        }
        plan.params.push_back(p);
    }
    return plan;
}

// Classes whose text for any value parses back to exactly its bytes, so that
// reading it back can be skipped, as each class describes itself, and
// structures and arrays of those (each value ends at a delimiter, the ',' or
// '}' that follows), nested only a few levels. Found once per class; a class
// met again while it is being looked at contains itself.
ReadingPlan::ReadBackInfo ReadingPlan::readBackInfo(const ValueClass* valueClass, int depth) {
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

// A structure or array whose members are integers and reals that always
// read back (their texts end at the delimiter behind them, so they hold
// none), or such structures and arrays again: every brace and comma of its
// text is its own. Found once per class; a class met again while it is
// being looked at contains itself.
Marks ReadingPlan::marksOf(const ValueClass* valueClass, int depth) {
    const ValueClass* cls = unaliased(valueClass);
    if (!cls || depth > kMaxNesting) return Marks::Parse;
    const auto [found, met] = marks_.emplace(cls, Marks::Parse);
    if (!met) return found->second;
    const ValueLayout layout = cls->layout();
    Marks result = Marks::None;
    if (layout.kind == ValueLayout::Kind::Structure || layout.kind == ValueLayout::Kind::Array) {
        std::vector<const ValueClass*> inner;
        for (const ChunkParam* m = layout.firstMember; m; m = m->next.get()) inner.push_back(m->valueClass);
        if (layout.kind == ValueLayout::Kind::Array && layout.count > 0) inner.push_back(layout.element);
        result = Marks::Own;
        for (const ValueClass* member : inner) {
            const ValueClass* plain = unaliased(member);
            if (!plain) {
                result = Marks::Parse;
                break;
            }
            const ValueLayout memberLayout = plain->layout();
            if (memberLayout.kind == ValueLayout::Kind::Fixed && memberLayout.readBack != ReadBack::Parse) continue;
            if (marksOf(plain, depth + 1) != Marks::Own) {
                result = Marks::Parse;
                break;
            }
        }
    }
    marks_[cls] = result;
    return result;
}

std::size_t ReadingPlan::slotOf(std::uint16_t id) const {
    return static_cast<std::size_t>((std::uint32_t{id} * 2654435769u) >> shift_) & (slots_.size() - 1);
}

void ReadingPlan::index() {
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

// A class that writes exactly `width` bytes from a hexadecimal value: the
// built-in name first, then any other integer class in reach.
const ValueClass* ReadingPlan::integerClass(int width) const {
    const char* preferred = width == 1 ? "byte" : width == 2 ? "ushort" : "uint";
    const ValueClass* cls = registry_.findClass(preferred);
    if (cls && isInteger(cls, width)) return cls;
    const ValueClass* found = nullptr;
    registry_.forEachClass([&](const ValueClass* candidate) {
        if (isInteger(candidate, width) && canStandInRaw(candidate)) found = candidate;
        return !found;
    });
    return found;
}

}  // namespace vst::decompiling
