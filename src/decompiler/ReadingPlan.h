// The vocabulary seen from the binary side, planned once per decompilation:
// which definitions can stand for a chunk id, how each parameter's bytes
// are measured, formatted and read back, and which classes write bytes as
// raw values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "classes/ValueClass.h"
#include "decompiler/ValueExtent.h"

namespace vst {

class ChunkDef;
class ChunkDictionary;
class ChunkParam;
class ClassRegistry;

namespace decompiling {

// Whether a value's text must be parsed to tell that it gives back its
// bytes, or whether it always does (but for a NaN, whose text "nan" no real
// parses: a real's other texts hold no 'n').
using ReadBack = ValueLayout::ReadBack;

// Where the braces and commas of a parameter's values are, whose blanks
// the layout sets ("{1, 2}"): there are none (not a structure or array);
// every brace and comma of the text is the value's own, and it holds no
// blank (a structure or array of integers and reals only, whose texts hold
// no delimiter); or the text is read again with its class to find them.
enum class Marks : std::uint8_t { None, Own, Parse };

// A name that the chunk parser reads whole where an element or a parameter
// name stands.
bool isWritableName(const std::string& name);

// How the decompiler reads one parameter of a definition.
struct ParamPlan {
    const ChunkParam* param = nullptr;
    ValueClass* valueClass = nullptr;  // as the parameter names it; none: no class
    const ValueShape* shape = nullptr;
    bool last = false;          // no parameter follows
    bool raw = false;           // the class (aliases followed) is a raw class
    bool writableName = false;  // the name can stand before the '=' of its value
    bool standsInRaw = false;   // a raw value can name the class
    ReadBack readBack = ReadBack::Parse;
    Marks marks = Marks::None;
    std::string intro;          // " name=", when the name can be written
};

// A definition that can stand for the chunks of its id, and its parameters.
struct DefPlan {
    const ChunkDef* def = nullptr;
    std::vector<ParamPlan> params;
    std::string open;   // "<name"
    std::string close;  // "</name>" and the line end
};

// The definitions that may stand for a chunk id, in the order they are tried.
struct DefRange {
    const DefPlan* first = nullptr;
    const DefPlan* last = nullptr;
    const DefPlan* begin() const { return first; }
    const DefPlan* end() const { return last; }
};

class ReadingPlan {
public:
    // The definitions and classes must not change while the plan is used.
    ReadingPlan(const ChunkDictionary& dictionary, const ClassRegistry& registry);
    ReadingPlan(const ReadingPlan&) = delete;
    ReadingPlan& operator=(const ReadingPlan&) = delete;

    DefRange definitions(std::uint16_t id) const;
    // The classes that a raw value can name, for reading values back.
    const ClassRegistry& classes() const { return registry_; }
    // A raw value can name the class: the name is read whole and finds it.
    bool canStandInRaw(const ValueClass* cls) const;
    // '!raw' and the raw class are the built-in ones, and bytes can be
    // written one by one.
    bool canWriteRaw() const { return rawWorks_ && u8_; }
    // Integer classes of 1, 2 and 4 bytes that raw values name, and a string
    // class; none where the vocabulary has none that a raw value can name.
    const ValueClass* u8() const { return u8_; }
    const ValueClass* u16() const { return u16_; }
    const ValueClass* u32() const { return u32_; }
    ValueClass* str() const { return str_; }

private:
    struct ReadBackInfo {
        ReadBack kind = ReadBack::Parse;
        int height = 0;  // levels of structures and arrays in a value
    };
    // An open-addressing table from each id to its run of plans.
    struct Slot {
        std::uint16_t id = 0;
        std::uint32_t first = 0;
        std::uint32_t count = 0;  // 0: a free slot
    };

    void planDefinitions(const ChunkDictionary& dictionary);
    void findRawClasses(const ChunkDictionary& dictionary);
    DefPlan plan(const ChunkDef& def);
    ReadBackInfo readBackInfo(const ValueClass* valueClass, int depth);
    Marks marksOf(const ValueClass* valueClass, int depth);
    std::size_t slotOf(std::uint16_t id) const;
    void index();
    const ValueClass* integerClass(int width) const;

    const ClassRegistry& registry_;
    ValueShapes shapes_;
    std::unordered_map<const ValueClass*, ReadBackInfo> readBacks_;
    std::unordered_map<const ValueClass*, Marks> marks_;
    std::vector<DefPlan> plans_;  // grouped by id
    std::vector<Slot> slots_;
    int shift_ = 28;
    bool rawWorks_ = false;
    const ValueClass* u8_ = nullptr;
    const ValueClass* u16_ = nullptr;
    const ValueClass* u32_ = nullptr;
    ValueClass* str_ = nullptr;
};

}  // namespace decompiling
}  // namespace vst
